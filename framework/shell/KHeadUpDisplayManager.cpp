/*
 * Creates the display canvases and fills them with elements loaded from templates. Awake registers
 * the canvases in _hudCanvas, the list in which MakeHud's coroutine looks for one of the requested
 * type, so a canvas must be registered by the time a template has loaded. Since loading takes
 * time, the coroutine checks afterwards that what it was given still exists, and only then
 * initialises the element and lists it on its canvas.
 */
#include "framework/shell/KHeadUpDisplayManager.h"

#include <utility>

#include "framework/shell/KAssetManager.h"
#include "framework/shell/KHeadUpDisplay.h"
#include "framework/shell/KHeadUpDisplayCanvas.h"
#include "framework/shell/KLogger.h"
#include "platform/camera/Camera.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/reflect/Reflect.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/SceneQueries.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Canvas.h"

ENGINE_REFLECT_DEFINE(Oskel::KHeadUpDisplayManager);

namespace Oskel {

namespace {

// A template that arrived after its element can no longer be placed: logged and taken away, so a
// half-made element never stands in the scene.
KHeadUpDisplay* Abandon(Engine::SceneObject* instance, const std::string& name, const char* reason) {
    KLogger::WriteWarning("KHeadUpDisplayManager.MakeHud(" + name + "): " + reason +
                          "; the new element is destroyed.");
    Engine::Object::Destroy(instance);
    return nullptr;
}

// A reference that was never assigned does not count as gone, which separates an omitted parent
// from one destroyed during the load.
bool Gone(const Engine::Ref<Engine::Transform>& given) {
    return given.WasAssigned() && !given;
}

}  // namespace

void KHeadUpDisplayManager::Awake() {
    // A canvas already set on the component takes precedence over the search. If neither yields
    // one, no display canvas is made here.
    if (!_defaultCanvas) {
        _defaultCanvas = Engine::FindObjectOfType<Engine::Canvas>();
    }
    if (Engine::Canvas* canvas = _defaultCanvas.get()) {
        // Only the overlay canvas is remembered as the default; the world one is reached through
        // GetHudCanvas.
        _defaultHudCanvas = MakeHudCanvas(eHudType::Overlay2D, canvas, Engine::Camera::main());
        MakeHudCanvas(eHudType::World3D, canvas, Engine::Camera::main());
    }
    // Must follow the search above, because it falls back to whatever default canvas that settled
    // on, possibly none.
    if (!_damageFontCanvas) {
        _damageFontCanvas = _defaultCanvas.get();
    }
}

KHeadUpDisplayCanvas* KHeadUpDisplayManager::MakeHudCanvas(eHudType hud_type, Engine::Canvas* canvas,
                                                           Engine::Camera* camera) {
    if (!canvas) {
        KLogger::WriteWarning("KHeadUpDisplayManager.MakeHudCanvas: there is no canvas to put it on.");
        return nullptr;
    }
    auto* hud_canvas = canvas->sceneObject()->AddComponent<KHeadUpDisplayCanvas>();
    // Done before registering, because a new component starts as Overlay2D and a lookup by type
    // would otherwise match a world canvas wrongly.
    hud_canvas->Initialize(hud_type, canvas, camera);
    AddHudCanvas(hud_canvas);
    return hud_canvas;
}

bool KHeadUpDisplayManager::AddHudCanvas(KHeadUpDisplayCanvas* hud_canvas) {
    if (!hud_canvas) {
        return false;
    }
    // Nothing here removes entries, so an index keeps its meaning; the place of a destroyed canvas
    // yields null.
    _hudCanvas.emplace_back(hud_canvas);
    return true;
}

KHeadUpDisplayCanvas* KHeadUpDisplayManager::GetHudCanvas(int idx) const {
    if (idx < 0 || idx >= static_cast<int>(_hudCanvas.size())) {
        return nullptr;
    }
    return _hudCanvas[static_cast<std::size_t>(idx)].get();
}

KHeadUpDisplayCanvas* KHeadUpDisplayManager::GetHudCanvas(eHudType type) const {
    for (const auto& hud_canvas : _hudCanvas) {
        // Destroyed canvases are skipped and registration order decides: a second overlay canvas
        // is returned only once the first is gone.
        if (KHeadUpDisplayCanvas* live = hud_canvas.get(); live && live->HudType() == type) {
            return live;
        }
    }
    return nullptr;
}

Engine::Task<KHeadUpDisplay*> KHeadUpDisplayManager::MakeHud(eHudType hud_type, std::string prefab_name,
                                                             Engine::Transform* targetTM,
                                                             Engine::Transform* parentTM) {
    // The raw pointers become weak references before the wait begins. The prefix is joined as it
    // stands, with no separator added: "HUD/" and "Gauge" give "HUD/Gauge".
    return coroutine_MakeHud(Engine::Ref<KHeadUpDisplayManager>(this), hud_type, _prefabPrefix + prefab_name,
                             Engine::Ref<Engine::Transform>(targetTM),
                             Engine::Ref<Engine::Transform>(parentTM));
}

// Static, and holding everything weakly: the manager, the target and the parent may all be
// destroyed while the template loads.
Engine::Task<KHeadUpDisplay*> KHeadUpDisplayManager::coroutine_MakeHud(
    Engine::Ref<KHeadUpDisplayManager> manager, eHudType hud_type, std::string name,
    Engine::Ref<Engine::Transform> targetTM, Engine::Ref<Engine::Transform> parentTM) {
    const Engine::Ref<Engine::SceneObject> instance = co_await KAssetManager::InstantiateAsync(
        name, Engine::Vector3::zero, Engine::Quaternion::identity, nullptr, false);
    Engine::SceneObject* go = instance.get();
    KHeadUpDisplay* element = go ? go->GetComponent<KHeadUpDisplay>() : nullptr;
    if (!element) {
        co_return nullptr;
    }
    // Checked first because the canvas lookup below goes through the manager.
    const KHeadUpDisplayManager* self = manager.get();
    if (!self) {
        co_return Abandon(go, name, "the manager was destroyed while the template loaded");
    }
    if (Gone(targetTM)) {
        co_return Abandon(go, name, "the target was destroyed while the template loaded");
    }
    if (Gone(parentTM)) {
        co_return Abandon(go, name, "the parent was destroyed while the template loaded");
    }
    // Looked up after the wait, so a canvas registered or destroyed during the load is taken into
    // account.
    KHeadUpDisplayCanvas* canvas = self->GetHudCanvas(hud_type);
    if (!canvas) {
        co_return Abandon(go, name, "there is no display canvas of that type");
    }
    // A handler of the initialisation event may destroy the element or the canvas.
    const Engine::Ref<KHeadUpDisplay> made(element);
    const Engine::Ref<KHeadUpDisplayCanvas> madeOn(canvas);
    element->Initialize(canvas, targetTM.get(), parentTM.get());
    // Neither raw pointer may be used past this point unless both references still resolve.
    if (!made || !madeOn) {
        co_return nullptr;
    }
    // Listed only after Initialize, so handlers of its event do not yet find the element through
    // GetHud or HudCount.
    canvas->AddHud(element);
    co_return element;
}

}  // namespace Oskel
