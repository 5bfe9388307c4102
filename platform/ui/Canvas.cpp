#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/input/Screen.h"
#include "platform/reflect/Reflect.h"
#include "platform/scene/CachedCast.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"

ENGINE_REFLECT_DEFINE(Engine::CanvasScaleMode);
ENGINE_REFLECT_DEFINE(Engine::Canvas);

namespace Engine {

namespace {

float FiniteOr(float value, float fallback) {
    return std::isfinite(value) ? value : fallback;
}

void Collect(const SceneObject& object, std::vector<Graphic*>& out, bool isRoot) {
    if (!object.activeInHierarchy()) {
        return;
    }
    // One look at each component (this runs for every UI element every frame): its graphics are
    // taken back should it turn out to carry a disabled nested canvas, which hides its subtree as a
    // disabled root canvas does. The first running canvas is the one that counts, as GetComponent
    // would find it.
    const std::size_t before = out.size();
    bool canvasSeen = isRoot;
    bool hidden = false;
    object.ForEachComponent<Component>([&](Component* component) {
        if (!canvasSeen) {
            if (const Canvas* nested = CachedCast<Canvas>(component)) {
                canvasSeen = true;
                hidden = !nested->enabled();
            }
        }
        if (Graphic* graphic = CachedCast<Graphic>(component); graphic && graphic->isActiveAndEnabled()) {
            out.push_back(graphic);
        }
    });
    if (hidden) {
        out.resize(before);
        return;
    }
    for (int i = 0; i < object.childCount(); ++i) {
        if (const SceneObject* child = object.GetChild(i); child && child->IsAlive()) {
            Collect(*child, out, false);
        }
    }
}

}  // namespace

void Canvas::Awake() {
    if (!dynamic_cast<RectTransform*>(transform())) {
        sceneObject()->AddComponent<RectTransform>();
    }
}

void Canvas::OnEnable() {
    if (UISystem* system = UISystem::Current()) {
        system->Add(*this);
    }
    if (isRootCanvas()) {
        UpdateLayout();
    }
}

void Canvas::OnDisable() {
    if (UISystem* system = UISystem::Current()) {
        system->Remove(*this);
    }
}

float Canvas::scaleFactor() const {
    return computedScale_;
}

bool Canvas::isRootCanvas() const {
    const SceneObject* object = sceneObject();
    for (const SceneObject* node = object ? object->parent() : nullptr; node; node = node->parent()) {
        if (node->GetComponent<Canvas>()) {
            return false;
        }
    }
    return true;
}

RectTransform* Canvas::rectTransform() const {
    return dynamic_cast<RectTransform*>(transform());
}

void Canvas::UpdateLayout() {
    RectTransform* rect = rectTransform();
    if (!rect) {
        return;
    }
    if (isRootCanvas()) {
        const LayoutKey key{Runtime::StructureVersion(), Screen::width(),     Screen::height(),  scaleMode,
                            scaleFactorSetting,          referenceResolution, matchWidthOrHeight};
        if (laidOut_ && key == layoutKey_ && rect->ChainStamp() == layoutChainStamp_) {
            return;  // nothing the pass reads has changed: every anchor below is in place
        }
        const float width = static_cast<float>(std::max(Screen::width(), 1));
        const float height = static_cast<float>(std::max(Screen::height(), 1));
        float scale = 1.0f;
        if (scaleMode == CanvasScaleMode::ConstantPixelSize) {
            scale = FiniteOr(scaleFactorSetting, 1.0f);
        } else {
            const float refWidth = FiniteOr(referenceResolution.x, 0.0f);
            const float refHeight = FiniteOr(referenceResolution.y, 0.0f);
            if (refWidth > 0.0f && refHeight > 0.0f) {
                const float match = std::clamp(FiniteOr(matchWidthOrHeight, 0.0f), 0.0f, 1.0f);
                const float logWidth = std::log2(width / refWidth);
                const float logHeight = std::log2(height / refHeight);
                scale = std::exp2(logWidth + (logHeight - logWidth) * match);
            }
        }
        if (!(scale > 0.0001f)) {
            scale = 0.0001f;
        }
        computedScale_ = scale;
        rect->anchorMin_ = Vector2::zero;
        rect->anchorMax_ = Vector2::zero;
        rect->pivot_ = Vector2{0.5f, 0.5f};
        rect->sizeDelta_ = Vector2{width / scale, height / scale};
        rect->SetLocalScale(Vector3(scale, scale, 1.0f));
        rect->SetRotation(Quaternion::identity);
        rect->SetPosition(Vector3(width / 2.0f, height / 2.0f, 0.0f));
        rect->applied_ = false;
        rect->ApplySubtree();
        layoutKey_ = key;
        layoutChainStamp_ = rect->ChainStamp();
        laidOut_ = true;
        return;
    } else if (const Canvas* parent = rect->sceneObject()->parent()
                                          ? rect->sceneObject()->parent()->GetComponentInParent<Canvas>(true)
                                          : nullptr) {
        computedScale_ = parent->scaleFactor();
    }
    rect->ApplySubtree();
}

std::vector<Graphic*> Canvas::GraphicsInDrawOrder() const {
    std::vector<Graphic*> graphics;
    GraphicsInDrawOrder(graphics);
    return graphics;
}

void Canvas::GraphicsInDrawOrder(std::vector<Graphic*>& out) const {
    const std::vector<Graphic*>& graphics = graphicsInDrawOrder();
    out.assign(graphics.begin(), graphics.end());
}

const std::vector<Graphic*>& Canvas::graphicsInDrawOrder() const {
    // Which objects are active, which graphics run and where they hang all change only with the
    // structure version, so the walk is done again only then.
    const std::uint64_t version = Runtime::StructureVersion();
    if (drawOrderVersion_ != version) {
        drawOrder_.clear();
        if (const SceneObject* object = sceneObject(); object && isActiveAndEnabled()) {
            Collect(*object, drawOrder_, true);
        }
        drawOrderVersion_ = version;
    }
    return drawOrder_;
}

std::vector<Canvas*> Canvas::RootCanvasesInDrawOrder() {
    std::vector<Canvas*> roots;
    RootCanvasesInDrawOrder(roots);
    return roots;
}

void Canvas::RootCanvasesInDrawOrder(std::vector<Canvas*>& out) {
    out.clear();
    UISystem* system = UISystem::Current();
    if (!system) {
        return;
    }
    // Which canvases are enabled roots, and their hierarchy order, change only with the shape of
    // the scene (or the canvas list); the sorting orders are fields anyone may set, so the sort
    // itself runs every time.
    const UISystem::RootsKey key{Runtime::StructureVersion(), system->canvasListVersion_};
    if (system->rootsKey_ != key) {
        system->rootsKey_ = key;
        std::vector<Canvas*>& roots = system->rootCanvases_;
        roots.clear();
        system->ForEachCanvas([&roots](Canvas* canvas) {
            if (canvas->isActiveAndEnabled() && canvas->isRootCanvas()) {
                roots.push_back(canvas);
            }
        });
        if (roots.size() > 1) {
            // Number the roots as the scene walk meets them (a few canvases, so a linear search
            // beats building a map).
            std::size_t index = 0;
            Runtime::Current()->ForEachObject(false, [&](SceneObject& object) {
                ++index;
                for (Canvas* canvas : roots) {
                    if (canvas->sceneObject() == &object) {
                        canvas->hierarchyIndex_ = index;
                    }
                }
            });
        }
    }
    out.assign(system->rootCanvases_.begin(), system->rootCanvases_.end());
    if (out.size() > 1) {
        // Ties of sortingOrder go in hierarchy order.
        std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
            if (a->sortingOrder != b->sortingOrder) {
                return a->sortingOrder < b->sortingOrder;
            }
            return a->hierarchyIndex_ < b->hierarchyIndex_;
        });
    }
}

}  // namespace Engine
