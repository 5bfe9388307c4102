// The head-up display's late update of 500 overlay elements against the work it stands for (the
// camera's projection of each target and the element's position set, in a plain loop), and the
// toolbox's FindTransform over a tree of about a thousand objects against a plain recursive walk.
// Neither allocates: every case reports its allocations per iteration.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/shell/KHeadUpDisplay.h"
#include "framework/shell/KHeadUpDisplayCanvas.h"
#include "framework/util/KUtil.h"
#include "platform/camera/Camera.h"
#include "platform/input/Screen.h"
#include "platform/log/ScopedLogCapture.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "tests/support/AllocationCounter.h"

#include <benchmark/benchmark.h>

namespace {

using Engine::SceneObject;
using Engine::Transform;
using Engine::Vector3;

// Takes the total over the whole run; kAvgIterations divides it by the number of iterations, so
// one allocation in each iteration shows as 1.
void ReportAllocations(benchmark::State& state, std::uint64_t allocations) {
    state.counters["allocs_per_iteration"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

/// 500 targets spread in front of (and a few behind) a camera, each followed by an overlay element.
struct Overlay500 {
    // Fills a grid of 25 columns by 20 rows exactly.
    static constexpr int kCount = 500;
    // Members are built in this order and destroyed in reverse, so the log capture is in place
    // before the runtime starts and until it is gone.
    Engine::ScopedLogCapture quiet;
    Engine::Runtime runtime;
    Engine::Camera* camera = nullptr;
    Oskel::KHeadUpDisplayCanvas* hudCanvas = nullptr;
    std::vector<Transform*> targets;
    std::vector<Oskel::KHeadUpDisplay*> elements;

    Overlay500() {
        // A fixed size set before anything is projected, so both cases compute the same screen
        // positions whatever the machine's display.
        Engine::Screen::SetResolution(1280, 720);
        SceneObject* eye = SceneObject::Create("Main");
        eye->SetTag(Engine::Camera::kMainCameraTag);
        eye->transform()->SetPosition({0, 8, -12});
        eye->transform()->SetEulerAngles({30, 0, 0});
        camera = eye->AddComponent<Engine::Camera>();
        auto* canvas = Engine::CreateUIObject("Canvas")->AddComponent<Engine::Canvas>();
        hudCanvas = canvas->sceneObject()->AddComponent<Oskel::KHeadUpDisplayCanvas>();
        // The canvas gets its camera before the loop hands it to the elements.
        hudCanvas->Initialize(Oskel::eHudType::Overlay2D, canvas, camera);
        for (int i = 0; i < kCount; ++i) {
            SceneObject* target = SceneObject::Create("Pawn");
            // x runs from -12 to 12 and z from -14 to 5. Target 0 stands at (-12, 0, -14) and
            // target 499 at (12, 0, 5).
            target->transform()->SetPosition(
                {static_cast<float>(i % 25) - 12.0f, 0.0f, static_cast<float>(i / 25) - 14.0f});
            targets.push_back(target->transform());
            auto* element = Engine::CreateUIObject("Tag")->AddComponent<Oskel::KHeadUpDisplay>();
            element->Initialize(hudCanvas, target->transform(), nullptr);
            hudCanvas->AddHud(element);
            // Pushed in the same pass as its target, so elements[i] follows targets[i]. The
            // reference case pairs them by this index.
            elements.push_back(element);
        }
        runtime.Step(1.0 / 60.0);  // everything started
    }
};

// Calls the late updates directly, elements first and then their canvas, instead of stepping the
// runtime, so the rest of a frame stays out of the time. The scene is built before the counter
// starts, which leaves its allocations out too.
void Hud_OverlayLateUpdate500(benchmark::State& state) {
    Overlay500 scene;
    Testing::AllocationCounter::Start();
    for (auto _ : state) {
        for (Oskel::KHeadUpDisplay* element : scene.elements) {
            element->LateUpdate();
        }
        scene.hudCanvas->LateUpdate();
    }
    ReportAllocations(state, Testing::AllocationCounter::Stop());
    benchmark::DoNotOptimize(scene.elements.front()->transform()->position());
}
BENCHMARK(Hud_OverlayLateUpdate500);

void Hud_OverlayLateUpdate500_Reference(benchmark::State& state) {
    Overlay500 scene;
    Testing::AllocationCounter::Start();
    for (auto _ : state) {
        for (std::size_t i = 0; i < scene.elements.size(); ++i) {
            Vector3 s = scene.camera->WorldToScreenPoint(scene.targets[i]->position());
            // A negative depth means the point is behind the camera, where its projected x and y
            // are no use. The element goes far left of the 1280-pixel screen but still has its
            // position set, so each one costs a write.
            if (s.z < 0.0f) {
                s.x = -10000.0f;
            }
            scene.elements[i]->transform()->SetPosition(s);
        }
    }
    ReportAllocations(state, Testing::AllocationCounter::Stop());
    benchmark::DoNotOptimize(scene.elements.front()->transform()->position());
}
BENCHMARK(Hud_OverlayLateUpdate500_Reference);

/// 10 × 10 × 9 objects below a root (1,010 with the root's children), the wanted one the very last.
struct Tree1000 {
    Engine::ScopedLogCapture quiet;
    Engine::Runtime runtime;
    SceneObject* root = SceneObject::Create("Root");
    Tree1000() {
        for (int a = 0; a < 10; ++a) {
            SceneObject* branch = SceneObject::Create("Branch" + std::to_string(a), root->transform());
            for (int b = 0; b < 10; ++b) {
                SceneObject* twig = SceneObject::Create("Twig" + std::to_string(b), branch->transform());
                for (int c = 0; c < 9; ++c) {
                    // True only for the last leaf made. A depth-first search in child order passes
                    // the other 1,009 objects before it, the longest successful search this tree
                    // allows. The other names repeat from twig to twig, but this one occurs once.
                    const bool last = a == 9 && b == 9 && c == 8;
                    SceneObject::Create(last ? "Wanted" : "Leaf" + std::to_string(c), twig->transform());
                }
            }
        }
    }
};

// Depth-first search in child order that compares a child before going into its subtree. The
// parent itself is not compared. A match deep under the first child therefore wins over the second
// child itself, and null means no descendant has the name.
Transform* PlainWalk(const Transform& parent, std::string_view name) {
    for (int i = 0; i < parent.childCount(); ++i) {
        Transform* child = parent.GetChild(i);
        if (child->sceneObject()->name() == name) {
            return child;
        }
        // Null only says this subtree has no match, so the loop goes on to the next sibling; the
        // first match passes straight up through the calls.
        if (Transform* found = PlainWalk(*child, name)) {
            return found;
        }
    }
    return nullptr;
}

// The tree is built before counting starts, so the count covers the searches alone and not the
// objects or their names.
void FindTransform_Tree1000(benchmark::State& state) {
    Tree1000 tree;
    Testing::AllocationCounter::Start();
    for (auto _ : state) {
        benchmark::DoNotOptimize(Oskel::KUtil::FindTransform(tree.root->transform(), "Wanted"));
    }
    ReportAllocations(state, Testing::AllocationCounter::Stop());
}
BENCHMARK(FindTransform_Tree1000);

// Same tree, same name and same counting as the case above, so the two differ only in the search
// itself.
void FindTransform_Tree1000_Reference(benchmark::State& state) {
    Tree1000 tree;
    Testing::AllocationCounter::Start();
    for (auto _ : state) {
        benchmark::DoNotOptimize(PlainWalk(*tree.root->transform(), "Wanted"));
    }
    ReportAllocations(state, Testing::AllocationCounter::Stop());
}
BENCHMARK(FindTransform_Tree1000_Reference);

}  // namespace
