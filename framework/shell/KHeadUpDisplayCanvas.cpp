#include "framework/shell/KHeadUpDisplayCanvas.h"

#include <algorithm>

#include "framework/shell/KHeadUpDisplay.h"
#include "platform/camera/Camera.h"
#include "platform/math/Mathf.h"
#include "platform/math/Vector3.h"
#include "platform/reflect/Reflect.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Canvas.h"

ENGINE_REFLECT_DEFINE(Oskel::KHeadUpDisplayCanvas);

namespace Oskel {

Engine::Camera* KHeadUpDisplayCanvas::ResolveCamera() {
    if (Engine::Camera* camera = _camera.get()) {
        return camera;
    }
    Engine::Camera* main = Engine::Camera::main();
    if (main) {
        _camera = main;
    }
    return main;
}

void KHeadUpDisplayCanvas::Initialize(eHudType hud_type, Engine::Canvas* canvas, Engine::Camera* camera) {
    _hudType = hud_type;
    _canvas = canvas;
    _camera = camera;
}

KHeadUpDisplay* KHeadUpDisplayCanvas::AddHud(KHeadUpDisplay* hud) {
    if (!hud) {
        return nullptr;
    }
    _huds.emplace_back(hud);
    return hud;
}

bool KHeadUpDisplayCanvas::RemoveHud(KHeadUpDisplay* hud) {
    if (!hud) {
        return false;
    }
    Engine::Object::Destroy(hud->sceneObject());
    Forget(hud);
    return true;
}

void KHeadUpDisplayCanvas::ClearHud() {
    // Taken out first: the destruction hooks of the elements come back here to forget themselves.
    std::vector<Engine::Ref<KHeadUpDisplay>> huds;
    huds.swap(_huds);
    for (const auto& hud : huds) {
        if (KHeadUpDisplay* element = hud.get()) {
            Engine::Object::Destroy(element->sceneObject());
        }
    }
}

KHeadUpDisplay* KHeadUpDisplayCanvas::GetHud(int idx) const {
    if (idx < 0 || idx >= static_cast<int>(_huds.size())) {
        return nullptr;
    }
    return _huds[static_cast<std::size_t>(idx)].get();
}

void KHeadUpDisplayCanvas::Forget(const KHeadUpDisplay* hud) {
    const auto at =
        std::find_if(_huds.begin(), _huds.end(), [hud](const auto& ref) { return ref.get() == hud; });
    if (at != _huds.end()) {
        _huds.erase(at);
    }
}

void KHeadUpDisplayCanvas::LateUpdate() {
    std::erase_if(_huds, [](const auto& hud) { return !hud; });
    if (!_canvas || _fadeDistance <= 0.0f) {
        return;
    }
    // A camera never given means no fading, as it always has; one given and destroyed since is
    // replaced by the main camera.
    if (!_camera && !_camera.WasAssigned()) {
        return;
    }
    const Engine::Camera* camera = ResolveCamera();
    if (!camera) {
        return;
    }
    const Engine::Vector3 eye = camera->transform()->position();
    // SetAlpha changes activity, which runs hooks: walk a copy, so nothing they do can move the list.
    walk_.assign(_huds.begin(), _huds.end());
    for (const auto& hud : walk_) {
        if (KHeadUpDisplay* element = hud.get()) {
            const float d = Engine::Vector3::Distance(eye, element->transform()->position());
            element->SetAlpha(std::clamp((d - _fadeDistance) / 2.0f, 0.0f, 1.0f));
        }
    }
}

}  // namespace Oskel
