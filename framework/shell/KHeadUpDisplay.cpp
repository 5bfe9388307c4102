/*
 * Makes a UI element follow its target and keeps it and its canvas in agreement about whether it
 * is listed. Initialize stores the weak references that LateUpdate resolves again each frame, so
 * placement stops by itself once either is gone. The canvas's fade pass calls SetAlpha, using the
 * position written here to measure distance.
 */
#include "framework/shell/KHeadUpDisplay.h"

#include "framework/events/KEventHandler.h"
#include "framework/shell/KHeadUpDisplayCanvas.h"
#include "framework/util/KSceneObjectExtensions.h"
#include "platform/camera/Camera.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/reflect/Reflect.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/CanvasGroup.h"

ENGINE_REFLECT_DEFINE(Oskel::eHudType);
ENGINE_REFLECT_DEFINE(Oskel::eHudBillboardType);
ENGINE_REFLECT_DEFINE(Oskel::KHeadUpDisplay);

namespace Oskel {

namespace {
// Far off the left of any screen: where an overlay element goes while its target is behind the
// camera (it stays active, so its canvas keeps fading it).
constexpr float kBehindCameraX = -10000.0f;
}  // namespace

eHudType KHeadUpDisplay::HudType() const {
    const KHeadUpDisplayCanvas* canvas = _hudCanvas.get();
    return canvas ? canvas->HudType() : eHudType::None;
}

void KHeadUpDisplay::Initialize(KHeadUpDisplayCanvas* hud_canvas, Engine::Transform* targetTM,
                                Engine::Transform* parentTM) {
    _hudCanvas = hud_canvas;
    _targetTM = targetTM;
    Engine::Transform* parent = parentTM ? parentTM : (hud_canvas ? hud_canvas->transform() : nullptr);
    if (parent) {
        transform()->SetParent(parent, true);
    }
    // Sent last, so handlers already find the canvas, target and parent in place.
    KEventHandler::ExecuteEvent(this, "OnHeadUpDisplayInitialized");
}

void KHeadUpDisplay::Destroy() {
    if (KHeadUpDisplayCanvas* canvas = _hudCanvas.get()) {
        canvas->RemoveHud(this);
    }
    KObject::Destroy();
}

void KHeadUpDisplay::OnDestroy() {
    // However the element goes (its own Destroy, its canvas, a scene change), the canvas must not
    // keep it.
    if (KHeadUpDisplayCanvas* canvas = _hudCanvas.get()) {
        // When RemoveHud has already taken out the only entry, Forget finds no match and changes
        // nothing.
        canvas->Forget(this);
    }
    KObject::OnDestroy();
}

void KHeadUpDisplay::SetAlpha(float alpha) {
    Engine::CanvasGroup* group = _canvas_group.get();
    if (!group) {
        group = KSceneObjectExtensions::GetOrAddComponent<Engine::CanvasGroup>(sceneObject());
        _canvas_group = group;
    }
    group->alpha = alpha;
    // With a fade distance of 4, an element 5 units away gets alpha 0.5 and stays active; at 3
    // units the clamped alpha is 0 and it is switched off. The canvas still lists it, so a later
    // fade pass can switch it on again.
    sceneObject()->SetActive(alpha > 0.0f);
}

void KHeadUpDisplay::LateUpdate() {
    const Engine::Transform* target = _targetTM.get();
    KHeadUpDisplayCanvas* canvas = _hudCanvas.get();
    if (!target || !canvas) {
        return;
    }
    const Engine::Camera* camera = canvas->ResolveCamera();
    if (!camera) {
        return;
    }
    const Engine::Vector3 p = target->position();
    // The offset is added in world space before any projection, so under a perspective camera its
    // on-screen gap shrinks with distance.
    const Engine::Vector3 above(p.x, p.y + _offsetYPos, p.z);
    Engine::Transform* self = transform();
    if (canvas->HudType() == eHudType::World3D) {
        self->SetPosition(above);
        // RotationY copies only the camera's yaw, which keeps the element upright when the camera
        // tilts.
        if (_billboardType == eHudBillboardType::RotationY) {
            self->SetRotation(Engine::Quaternion::Euler(0.0f, camera->transform()->eulerAngles().y, 0.0f));
        } else {
            self->SetRotation(camera->transform()->rotation());
        }
        return;
    }
    if (canvas->HudType() == eHudType::Overlay2D) {
        Engine::Vector3 s = camera->WorldToScreenPoint(above);
        if (s.z < 0.0f) {
            s.x = kBehindCameraX;
        }
        self->SetPosition(s);
        // Rewritten every frame, so a rotation or scale set elsewhere on an overlay element does
        // not last.
        self->SetLocalRotation(Engine::Quaternion::identity);
        self->SetLocalScale(Engine::Vector3::one);
    }
}

}  // namespace Oskel
