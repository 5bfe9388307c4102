/*
 * Makes head-up display elements that follow scene targets, and checks where they are placed, how
 * they turn and fade, and who lists them. The fixture writes prefabs to a temporary resource
 * folder, then builds a camera, a UI canvas and a manager, and takes the manager's overlay and
 * world display canvases. Tests create elements either at once through a helper or through the
 * manager's asynchronous call, whose template loads while frames run. Placement, turning and
 * fading happen during frames, so expectations on them are read only after the host has run some.
 * The asset manager's default kind and the event record are global, so the fixture resets both.
 */
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "framework/events/KEventHandler.h"
#include "framework/shell/KAssetManager.h"
#include "framework/shell/KHeadUpDisplay.h"
#include "framework/shell/KHeadUpDisplayCanvas.h"
#include "framework/shell/KHeadUpDisplayManager.h"
#include "framework/shell/KRotateUI.h"
#include "platform/camera/Camera.h"
#include "platform/host/HeadlessHost.h"
#include "platform/input/Screen.h"
#include "platform/log/ScopedLogCapture.h"
#include "platform/math/Quaternion.h"
#include "platform/reflect/Reflect.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/SceneQueries.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "tests/support/TempResourceFolder.h"
#include "tests/support/VectorNear.h"

#include <gtest/gtest.h>

namespace HudFixtures {

/// What the element's initialisation event saw: sent to the element (not its object), and sent
/// before the element joined its canvas's list.
struct InitRecord {
    int toElement = 0;
    int toObject = 0;
    // Minus one means the event has not been seen, which keeps that case apart from a list that
    // was empty when it came.
    int listedAtEvent = -1;
};
// A global, because the probe is created from a prefab and the test has no direct way to hand it a
// place to write to. SetUp clears it for each test.
inline InitRecord g_init;

// Sits beside the display component in a prefab and listens from Awake, early enough to hear the
// event that MakeHud's initialisation sends later.
class InitProbe : public Engine::Behaviour {
    void Awake() override {
        auto* element = GetComponent<Oskel::KHeadUpDisplay>();
        Oskel::KEventHandler::RegisterEvent(element, "OnHeadUpDisplayInitialized",
                                            Oskel::KEventCallback<>(this, [element] {
                                                ++g_init.toElement;
                                                // The canvas is dereferenced inside the event, so an
                                                // element must have been given its canvas before it
                                                // announces itself.
                                                g_init.listedAtEvent = element->HudCanvas()->HudCount();
                                            }));
        // The same event name under a different key. This counter must stay at 0, which shows that
        // listeners registered on the object are not reached.
        Oskel::KEventHandler::RegisterEvent(sceneObject(), "OnHeadUpDisplayInitialized",
                                            Oskel::KEventCallback<>(this, [] { ++g_init.toObject; }));
    }
    BOOST_DESCRIBE_CLASS(InitProbe, (Engine::Behaviour), (), (), ())
};

}  // namespace HudFixtures

// The prefab text built by Element names this type as a string, so renaming the class or its
// namespace means changing that string too.
ENGINE_REFLECT(HudFixtures::InitProbe);

namespace Oskel {
namespace {

// One tolerance serves world units and screen pixels. Floats near the far-off position of -10000
// are about 0.001 apart, so 0.01 leaves room for rounding there.
void ExpectNear(const Engine::Vector3& actual, const Engine::Vector3& expected, const std::string& what) {
    Engine::Testing::ExpectNear(actual, expected, what, 1e-2f);
}

using Engine::Quaternion;
using Engine::Ref;
using Engine::SceneObject;
using Engine::Transform;
using Engine::Vector3;

// A quaternion and its negation describe the same rotation, hence the absolute value. For unit
// quaternions the dot product is the cosine of half the angle between them, so a tolerance of
// 0.0001 accepts a difference of about 1.6 degrees.
void ExpectSameRotation(const Quaternion& actual, const Quaternion& expected, const std::string& what) {
    EXPECT_NEAR(std::abs(Quaternion::Dot(actual, expected)), 1.0f, 1e-4f) << what;
}

// Builds a prefab with one display component, whose private fields are set by name, and optionally
// the probe after it. An offset of 2 is written as 2.000000, which is a valid JSON number.
std::string Element(const char* name, const char* billboard, float offset, bool probe = false) {
    return std::string(R"({ "format": "pennyroad-prefab", "version": 1, "root": { "name": ")") + name +
           R"(", "components": [ { "type": "Oskel::KHeadUpDisplay", "fields": { "_billboardType": ")" +
           billboard + R"(", "_offsetYPos": )" + std::to_string(offset) + " } }" +
           (probe ? R"(, { "type": "HudFixtures::InitProbe" })" : "") + "] } }";
}

// An 800 × 600 screen, a main camera at the origin looking along +z, a UI canvas, and the manager
// (made from a template so its editor fields are set: the prefix "Hud/"), which puts an overlay
// and a world display canvas on the UI canvas.
class KHeadUpDisplayTest : public ::testing::Test {
protected:
    // Order matters: the templates are written before anything loads them, and the camera and UI
    // canvas stand in the scene before the manager, because no call hands them to it.
    void SetUp() override {
        folder.Write("Hud/Tag.prefab", Element("Tag", "CameraLook", 2.0f));
        folder.Write("Hud/Yaw.prefab", Element("Yaw", "RotationY", 1.0f));
        folder.Write("Hud/Bare.prefab", Element("Bare", "CameraLook", 0.0f));
        folder.Write("Hud/Probed.prefab", Element("Probed", "CameraLook", 0.0f, true));
        folder.Write("Hud/Plain.prefab",
                     R"({ "format": "pennyroad-prefab", "version": 1, "root": { "name": "Plain" } })");
        folder.Write("Hud/Manager.prefab", R"({ "format": "pennyroad-prefab", "version": 1, "root": {
            "name": "HudManager", "components": [
              { "type": "Oskel::KHeadUpDisplayManager", "fields": { "_prefabPrefix": "Hud/" } } ] } })");
        folder.Write("Hud/FadeCanvas.prefab", R"({ "format": "pennyroad-prefab", "version": 1, "root": {
            "name": "FadeCanvas", "components": [
              { "type": "Oskel::KHeadUpDisplayCanvas", "fields": { "_fadeDistance": 10 } } ] } })");
        // The manager's loads go through the default kind, and the addressable one would give no
        // template at all.
        KAssetManager::DefaultAssetType = eAssetType::EngineResources;
        Engine::Screen::SetResolution(800, 600);
        eye = SceneObject::Create("Main");
        eye->SetTag(Engine::Camera::kMainCameraTag);
        camera = eye->AddComponent<Engine::Camera>();
        canvas = Engine::CreateUIObject("Canvas")->AddComponent<Engine::Canvas>();
        manager = Engine::Instantiate(*Template("Hud/Manager"))->GetComponent<KHeadUpDisplayManager>();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
        // null manager.
        ASSERT_NE(manager, nullptr);
        overlay = manager->GetHudCanvas(eHudType::Overlay2D);
        world = manager->GetHudCanvas(eHudType::World3D);
        // Counts left by an earlier test in the same process would otherwise add to this one's.
        HudFixtures::g_init = {};
    }
    void TearDown() override { KAssetManager::DefaultAssetType = eAssetType::AddressableAsset; }

    static SceneObject* Template(const char* path) { return Engine::Resources::Load<SceneObject>(path); }
    /// An element made from a template at once, following `target` on `on`.
    KHeadUpDisplay* Make(const char* path, KHeadUpDisplayCanvas* on, Transform* target) {
        auto* element = Engine::Instantiate(*Template(path))->GetComponent<KHeadUpDisplay>();
        // The element learns its canvas and target before it joins the list, the same order that
        // MakeHud follows. The null parent puts it under the canvas's own transform.
        element->Initialize(on, target, nullptr);
        on->AddHud(element);
        return element;
    }
    static Transform* Target(const std::string& name, const Vector3& position) {
        SceneObject* object = SceneObject::Create(name);
        object->transform()->SetPosition(position);
        return object->transform();
    }
    template <class T>
    bool Finish(const Engine::Task<T>& task) {
        // A load that never finishes ends in a failed assertion after 5000 frames, at least five
        // seconds given the sleep. A task already completed runs no frame, so state that depends
        // on frames is then unchanged.
        for (int frame = 0; frame < 5000 && !task.IsCompleted(); ++frame) {
            host.RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return task.IsCompleted();
    }
    /// A display canvas that fades at 10 units, not yet fading: elements made now start at the
    /// origin, and a canvas that faded them before their first placement would hide them there.
    KHeadUpDisplayCanvas* FadingCanvas(eHudType type) {
        auto* fading = Engine::Instantiate(*Template("Hud/FadeCanvas"))->GetComponent<KHeadUpDisplayCanvas>();
        // Passing no UI canvas is what holds the fading back; StartFading initialises the same
        // display canvas again with one.
        fading->Initialize(type, nullptr, camera);
        return fading;
    }
    /// One frame to place the elements, then fading on: one more frame.
    void StartFading(KHeadUpDisplayCanvas* fading, eHudType type) {
        // This frame moves the elements from the origin to their targets. Skipping it would
        // measure them at distance 0 from the camera, below the fade distance, and hide them
        // before they were ever placed.
        host.RunFrames(1);
        fading->Initialize(type, canvas, camera);
        host.RunFrames(1);
    }
    std::size_t Warnings() const { return log.Sink().Texts(Engine::LogLevel::Warning).size(); }

    // Declaration order is also lifetime order: the log capture and the template folder outlast
    // the runtime, and the host, which refers to the runtime, is destroyed before it.
    Engine::ScopedLogCapture log;
    Engine::Testing::TempResourceFolder folder;
    Engine::Runtime runtime;
    Engine::HeadlessHost host{runtime, 0.1};
    SceneObject* eye = nullptr;
    Engine::Camera* camera = nullptr;
    Engine::Canvas* canvas = nullptr;
    KHeadUpDisplayManager* manager = nullptr;
    KHeadUpDisplayCanvas* overlay = nullptr;
    KHeadUpDisplayCanvas* world = nullptr;
};

TEST_F(KHeadUpDisplayTest, TheManagerMakesAnOverlayThenAWorldCanvasOnTheDefaultCanvas) {
    ASSERT_EQ(manager->HudCanvas().size(), 2u);
    // Canvases can be asked for by index or by type, and both ways must reach the same object. An
    // index outside 0 to 1 gives null, as does the type None.
    EXPECT_EQ(manager->GetHudCanvas(0), overlay);
    EXPECT_EQ(manager->GetHudCanvas(1), world);
    EXPECT_EQ(manager->GetHudCanvas(2), nullptr);
    EXPECT_EQ(manager->GetHudCanvas(-1), nullptr);
    EXPECT_EQ(manager->DefaultHudCanvas(), overlay);
    EXPECT_EQ(manager->DefaultCanvas(), canvas);
    EXPECT_EQ(manager->DamageFontCanvas(), canvas);
    // Both display canvases are components on the single UI canvas object, so looking one up by
    // component type alone would not tell them apart.
    EXPECT_EQ(overlay->sceneObject(), canvas->sceneObject());
    EXPECT_EQ(world->sceneObject(), canvas->sceneObject());
    EXPECT_EQ(overlay->Camera(), camera);
    EXPECT_EQ(overlay->Canvas(), canvas);
    EXPECT_EQ(manager->GetHudCanvas(eHudType::None), nullptr);
    EXPECT_FALSE(manager->AddHudCanvas(nullptr));
    // This is the built-in path. The fixture's manager reads from "Hud/" because its template sets
    // the prefix field.
    EXPECT_EQ(KHeadUpDisplay::_default_path, "SharedData/GUI/Prefabs/HUD/");
}

TEST_F(KHeadUpDisplayTest, OverlayElementsSitAtTheTargetsScreenPointOrFarOffWhenBehind) {
    struct Case {
        const char* name;
        Vector3 target;
        bool behind;
    };
    const Case cases[] = {
        {"ahead", {1, 0, 10}, false},
        {"ahead, off to the side", {-8, -3, 20}, false},
        {"behind the camera", {1, 0, -10}, true},
    };
    for (const Case& c : cases) {
        KHeadUpDisplay* element = Make("Hud/Tag", overlay, Target(c.name, c.target));
        // The rotation and scale are disturbed on purpose, so that the checks below prove the
        // frame resets them to identity and one.
        element->transform()->SetLocalRotation(Quaternion::Euler(10, 20, 30));
        element->transform()->SetLocalScale({3, 3, 3});
        host.RunFrames(1);
        // The template's offset of 2 is added in the world before projecting: a target at (1, 0,
        // 10) is projected from (1, 2, 10).
        const Vector3 expected = camera->WorldToScreenPoint(c.target + Vector3(0, 2, 0));
        const Vector3 placed = element->transform()->position();
        // A target behind the camera still projects to a point on the screen, so x is replaced by
        // -10000 while y and z stay as projected. The element is moved out of view, not
        // deactivated.
        ExpectNear(placed, c.behind ? Vector3(-10000, expected.y, expected.z) : expected, c.name);
        EXPECT_TRUE(element->sceneObject()->activeSelf()) << c.name;
        ExpectSameRotation(element->transform()->localRotation(), Quaternion::identity, c.name);
        ExpectNear(element->transform()->localScale(), {1, 1, 1}, c.name);
        EXPECT_EQ(element->HudType(), eHudType::Overlay2D);
        EXPECT_EQ(element->transform()->parent(), overlay->transform()) << "no parent given: the canvas's";
    }
}

TEST_F(KHeadUpDisplayTest, WorldElementsStandAboveTheTargetAndFaceTheCamera) {
    // The camera is both pitched and turned, so the two billboard kinds must give different
    // rotations.
    eye->transform()->SetPosition({0, 5, -10});
    eye->transform()->SetRotation(Quaternion::Euler(30, 45, 0));
    KHeadUpDisplay* full = Make("Hud/Tag", world, Target("A", {3, 1, 4}));
    KHeadUpDisplay* yaw = Make("Hud/Yaw", world, Target("B", {-2, 0, 6}));
    host.RunFrames(1);
    // The target's height of 1 plus the offset of 2 gives 3.
    ExpectNear(full->transform()->position(), {3, 3, 4}, "camera look: 2 above");
    ExpectSameRotation(full->transform()->rotation(), eye->transform()->rotation(), "camera look");
    EXPECT_EQ(full->Billboard_type(), eHudBillboardType::CameraLook);
    ExpectNear(yaw->transform()->position(), {-2, 1, 6}, "yaw only: 1 above");
    // Of the camera's 30 degree pitch and 45 degree yaw only the yaw is kept, so the element stays
    // upright.
    ExpectSameRotation(yaw->transform()->rotation(), Quaternion::Euler(0, 45, 0), "yaw only");
    EXPECT_EQ(yaw->Billboard_type(), eHudBillboardType::RotationY);
    EXPECT_FLOAT_EQ(yaw->OffsetYPos(), 1.0f);

    // An element without a target stays where it is.
    KHeadUpDisplay* loose = Make("Hud/Tag", world, nullptr);
    // The position is set after the element is made, so a frame that placed it anywhere else would
    // show.
    loose->transform()->SetPosition({7, 7, 7});
    host.RunFrames(1);
    ExpectNear(loose->transform()->position(), {7, 7, 7}, "no target");
}

// The alpha is the distance beyond 10 divided by 2 and held between 0 and 1: 9 gives 0, 11 gives
// 0.5, 13 gives 1. An element at alpha 0 is also deactivated, which includes the exact boundary of
// 10.
TEST_F(KHeadUpDisplayTest, ElementsFadeOverTwoUnitsBeyondTheFadeDistance) {
    KHeadUpDisplayCanvas* fading = FadingCanvas(eHudType::World3D);
    ASSERT_FLOAT_EQ(fading->FadeDistance(), 10.0f);
    struct Case {
        float distance;
        float alpha;
        bool active;
    };
    const Case cases[] = {
        {9, 0.0f, false}, {11, 0.5f, true}, {13, 1.0f, true}, {10, 0.0f, false}, {12, 1.0f, true}};
    std::vector<KHeadUpDisplay*> elements;
    for (const Case& c : cases) {
        // The camera is at the origin and this template has no offset, so the target's z is the
        // element's distance exactly.
        elements.push_back(Make("Hud/Bare", fading, Target("At", {0, 0, c.distance})));
    }
    // The untouched overlay canvas (fade distance 0) leaves its element's alpha alone.
    KHeadUpDisplay* unfaded = Make("Hud/Bare", overlay, Target("Near", {0, 0, 1}));
    unfaded->SetAlpha(0.3f);
    StartFading(fading, eHudType::World3D);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto* group = elements[i]->sceneObject()->GetComponent<Engine::CanvasGroup>();
        ASSERT_NE(group, nullptr);
        EXPECT_FLOAT_EQ(group->alpha, cases[i].alpha) << cases[i].distance << " units";
        EXPECT_EQ(elements[i]->sceneObject()->activeSelf(), cases[i].active) << cases[i].distance << " units";
    }
    EXPECT_FLOAT_EQ(unfaded->sceneObject()->GetComponent<Engine::CanvasGroup>()->alpha, 0.3f);
    // Staying in the list is what lets a hidden element be measured again and brought back.
    EXPECT_EQ(fading->HudCount(), 5) << "hidden elements keep their place";

    // Hidden, the element does not follow its target: its distance is measured from where it hid.
    KHeadUpDisplay* hidden = elements[0];
    // The target is now 100 units away, but the element still lies at 9, below the fade distance,
    // and so stays hidden.
    hidden->TargetTM()->SetPosition({0, 0, 100});
    host.RunFrames(1);
    EXPECT_FALSE(hidden->sceneObject()->activeSelf());
    ExpectNear(hidden->transform()->position(), {0, 0, 9}, "hidden where it was");
    eye->transform()->SetPosition({0, 0, -5});  // now 14 units from where it hid
    host.RunFrames(1);
    EXPECT_TRUE(hidden->sceneObject()->activeSelf());
    // The frame that reactivates the element is checked for visibility only; its position is
    // checked after one more frame.
    host.RunFrames(1);
    ExpectNear(hidden->transform()->position(), {0, 0, 100}, "following again");
}

TEST_F(KHeadUpDisplayTest, TheCanvasListAddsRemovesAndClears) {
    // A Ref tests false once its object is destroyed, so these can be checked after destruction
    // where plain pointers could not.
    std::vector<Ref<KHeadUpDisplay>> made;
    for (int i = 0; i < 3; ++i) {
        made.emplace_back(Make("Hud/Bare", overlay, nullptr));
    }
    EXPECT_EQ(overlay->GetHud(5), nullptr);
    // With three elements the last valid index is 2, so 3 is the first one outside the range.
    EXPECT_EQ(overlay->GetHud(3), nullptr);
    EXPECT_EQ(overlay->GetHud(-1), nullptr);
    EXPECT_EQ(overlay->GetHud(2), made[2].get());
    EXPECT_EQ(overlay->AddHud(nullptr), nullptr);
    EXPECT_FALSE(overlay->RemoveHud(nullptr));

    // Removing an element takes it off the list at once and also destroys it. The object itself is
    // checked only after a frame has run.
    EXPECT_TRUE(overlay->RemoveHud(made[0].get()));
    EXPECT_EQ(overlay->HudCount(), 2);
    // The list closes the gap: the element that was at index 1 moves to 0, so a stored index does
    // not survive a removal.
    EXPECT_EQ(overlay->GetHud(0), made[1].get());
    made[1]->Destroy();
    EXPECT_EQ(overlay->HudCount(), 1) << "an element's Destroy takes it off its canvas";
    host.RunFrames(1);
    EXPECT_FALSE(made[0]);
    EXPECT_FALSE(made[1]);
    // Clearing destroys the elements as well as emptying the list, as the last check shows.
    overlay->ClearHud();
    EXPECT_EQ(overlay->HudCount(), 0);
    host.RunFrames(1);
    EXPECT_FALSE(made[2]);
}

TEST_F(KHeadUpDisplayTest, MakeHudParentsUnderTheTypesCanvasAndAnnouncesBeforeJoiningIt) {
    Transform* target = Target("Pawn", {0, 0, 10});
    // The manager puts its prefix before the name, so "Probed" loads "Hud/Probed".
    auto task = manager->MakeHud(eHudType::World3D, "Probed", target);
    ASSERT_TRUE(Finish(task));
    KHeadUpDisplay* element = task.Result();
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->transform()->parent(), world->transform());
    EXPECT_EQ(element->HudCanvas(), world);
    EXPECT_EQ(element->TargetTM(), target);
    EXPECT_EQ(world->GetHud(0), element);
    EXPECT_EQ(HudFixtures::g_init.toElement, 1);
    EXPECT_EQ(HudFixtures::g_init.toObject, 0) << "keyed by the element component, not its object";
    EXPECT_EQ(HudFixtures::g_init.listedAtEvent, 0) << "the event comes before AddHud";

    // A parent given wins over the canvas.
    Transform* holder = Target("Holder", {0, 0, 0});
    auto parented = manager->MakeHud(eHudType::Overlay2D, "Bare", target, holder);
    ASSERT_TRUE(Finish(parented));
    ASSERT_NE(parented.Result(), nullptr);
    // Parent and canvas are independent: the element hangs under the holder, yet the overlay
    // canvas still lists it and so keeps placing it.
    EXPECT_EQ(parented.Result()->transform()->parent(), holder);
    EXPECT_EQ(overlay->GetHud(0), parented.Result());
}

TEST_F(KHeadUpDisplayTest, MakeHudCompletesWithNoneAndLeavesNoHalfMadeElement) {
    struct Case {
        const char* name;
        const char* prefab;
        eHudType type;
        /// Runs while the template loads.
        std::function<void(Transform* target, Transform* parent)> meanwhile;
        // A missing or unsuitable template gives no warning. A type without a display canvas gives
        // one, and so does losing the target, the parent or the manager during the load.
        std::size_t warnings;
        const char* leftBehind;  // an object of this name stays in the scene
    };
    // The row that destroys the manager has to stay last, since every row calls MakeHud on it. The
    // plain template is copied before it is found to have no element, and that copy stays in the
    // scene.
    const Case cases[] = {
        {"a missing template", "Missing", eHudType::Overlay2D, nullptr, 0, nullptr},
        {"a template without an element", "Plain", eHudType::Overlay2D, nullptr, 0, "Plain(Clone)"},
        {"a type without a display canvas", "Bare", eHudType::Max, nullptr, 1, nullptr},
        {"the target destroyed meanwhile", "Bare", eHudType::Overlay2D,
         [](Transform* target, Transform*) { Engine::Object::DestroyImmediate(target->sceneObject()); }, 1,
         nullptr},
        {"the parent destroyed meanwhile", "Bare", eHudType::Overlay2D,
         [](Transform*, Transform* parent) { Engine::Object::DestroyImmediate(parent->sceneObject()); }, 1,
         nullptr},
        {"the manager destroyed meanwhile", "Bare", eHudType::Overlay2D,
         [this](Transform*, Transform*) { Engine::Object::DestroyImmediate(manager->sceneObject()); }, 1,
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(manager, nullptr);
        log.Sink().Clear();
        // References, not pointers, because some rows destroy these objects and the cleanup below
        // has to know which are left.
        const Ref<Transform> target = Target("Target", {0, 0, 5});
        const Ref<Transform> parent = Target("Parent", {0, 0, 0});
        auto task = manager->MakeHud(c.type, c.prefab, target.get(), parent.get());
        if (c.meanwhile) {
            // The callback must act between the request and its completion. With a finished task
            // the row would test nothing about objects lost during the load.
            ASSERT_FALSE(task.IsCompleted()) << "the template must still be on its way";
            c.meanwhile(target.get(), parent.get());
        }
        ASSERT_TRUE(Finish(task));
        EXPECT_EQ(task.Result(), nullptr);
        EXPECT_EQ(Warnings(), c.warnings);
        // One more frame lets destruction that was put off to the frame take effect before the
        // elements are counted.
        host.RunFrames(1);
        EXPECT_EQ(Engine::FindObjectsOfType<KHeadUpDisplay>().size(), 0u) << "no element stays";
        if (c.leftBehind) {
            SceneObject* left = SceneObject::Find(c.leftBehind);
            EXPECT_NE(left, nullptr);
            Engine::Object::DestroyImmediate(left);
        }
        // The display canvases live on the UI canvas object, so this one can still be asked after
        // the manager is destroyed.
        EXPECT_EQ(overlay->HudCount(), 0);
        // Whatever the row left alive is destroyed here, so the next row starts with its own
        // target and parent only.
        for (const Ref<Transform>& made : {target, parent}) {
            if (made) {
                Engine::Object::DestroyImmediate(made->sceneObject());
            }
        }
    }
}

TEST_F(KHeadUpDisplayTest, TargetsElementsAndCamerasDestroyedByOthersAreSkipped) {
    KHeadUpDisplayCanvas* fading = FadingCanvas(eHudType::Overlay2D);
    Transform* target = Target("Target", {0, 0, 20});
    KHeadUpDisplay* follower = Make("Hud/Bare", fading, target);
    Ref<KHeadUpDisplay> dropped = Make("Hud/Bare", fading, Target("Other", {0, 0, 30}));
    StartFading(fading, eHudType::Overlay2D);
    const Vector3 placed = follower->transform()->position();

    // The target goes with a scene change, not through the element: it counts as no target.
    Engine::Object::DestroyImmediate(target->sceneObject());
    host.RunFrames(1);
    EXPECT_EQ(follower->TargetTM(), nullptr);
    ExpectNear(follower->transform()->position(), placed, "left where it was");

    // An element destroyed without its canvas knowing leaves the canvas's list.
    Engine::Object::DestroyImmediate(dropped->sceneObject());
    // Checked before any frame runs: the count must already leave out the destroyed element.
    EXPECT_EQ(fading->HudCount(), 1);
    host.RunFrames(1);

    // The camera destroyed: the main camera takes its place; without one, the frame is skipped.
    follower->Initialize(fading, Target("Again", {0, 0, 40}), nullptr);
    SceneObject* spare = SceneObject::Create("Spare");
    spare->transform()->SetPosition({0, 0, 10});
    // The old camera goes before the spare gets the main camera tag, so the search for a main
    // camera has only one candidate.
    Engine::Object::DestroyImmediate(eye);
    spare->SetTag(Engine::Camera::kMainCameraTag);
    auto* replacement = spare->AddComponent<Engine::Camera>();
    host.RunFrames(1);
    EXPECT_EQ(fading->Camera(), replacement);
    // Projecting with the replacement, which stands at z 10, puts the target 30 units ahead. The
    // check shows that the new camera is used and not just stored.
    ExpectNear(follower->transform()->position(), replacement->WorldToScreenPoint({0, 0, 40}),
               "projected by the main");
    Engine::Object::DestroyImmediate(spare);
    const Vector3 before = follower->transform()->position();
    host.RunFrames(2);
    ExpectNear(follower->transform()->position(), before, "no camera: left alone");
    // After its camera is destroyed the canvas must report null, not the address of the old
    // object.
    EXPECT_EQ(fading->Camera(), nullptr);

    // The manager goes; its canvases (on the UI canvas) and their elements carry on.
    Engine::Object::DestroyImmediate(manager->sceneObject());
    host.RunFrames(1);
    EXPECT_EQ(fading->HudCount(), 1);
    // Covers the whole sequence: losing a target, an element, both cameras and the manager must
    // not log a single error.
    EXPECT_TRUE(log.Sink().Texts(Engine::LogLevel::Error).empty());
}

TEST_F(KHeadUpDisplayTest, SpinningUiTurnsAboutItsForwardAxis) {
    SceneObject* spinner = Engine::CreateUIObject("Spinner", canvas->transform());
    spinner->AddComponent<KRotateUI>()->Speed = 90.0f;
    // The default speed is read from a component built directly, outside the scene, since the
    // spinner's own value has been replaced.
    EXPECT_FLOAT_EQ(KRotateUI().Speed, 10.0f);
    host.RunFrames(6);  // six frames of 0.1 s, the first included
    // 90 degrees a second over 0.6 seconds gives 54. Leaving out the first frame would give 45,
    // well outside the tolerance.
    EXPECT_NEAR(spinner->transform()->localEulerAngles().z, 54.0f, 0.1f);
    EXPECT_NEAR(spinner->transform()->localEulerAngles().x, 0.0f, 0.1f);
}

}  // namespace
}  // namespace Oskel
