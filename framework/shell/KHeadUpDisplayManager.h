#pragma once

#include <string>
#include <vector>

#include <boost/describe/class.hpp>

#include "framework/shell/KHeadUpDisplayCanvas.h"
#include "framework/shell/KSingleton.h"
#include "framework/shell/eHudType.h"
#include "platform/reflect/ReflectDeclare.h"
#include "platform/scene/Ref.h"
#include "platform/tasks/Task.h"
#include "platform/ui/Canvas.h"

namespace Engine {
class SceneObject;
class Transform;
}  // namespace Engine

namespace Oskel {

class KHeadUpDisplay;

/// Makes the display canvases at its creation (an overlay one, then a world one, both on the
/// default canvas, both with the main camera) and instantiates elements from templates named
/// `_prefabPrefix` + a name.
///
/// MakeHud completes with none when the template is missing or has no element component (such an
/// instance stays in the scene as it came). It also completes with none, with a warning and the
/// new instance destroyed, when there is no display canvas of the type asked for, or when the
/// manager, the target or the parent given was destroyed while the template loaded.
class KHeadUpDisplayManager : public KSingleton<KHeadUpDisplayManager> {
public:
    const std::vector<Engine::Ref<KHeadUpDisplayCanvas>>& HudCanvas() const { return _hudCanvas; }
    KHeadUpDisplayCanvas* DefaultHudCanvas() const { return _defaultHudCanvas.get(); }
    Engine::Canvas* DefaultCanvas() const { return _defaultCanvas.get(); }
    Engine::Canvas* DamageFontCanvas() const { return _damageFontCanvas.get(); }

    /// A new display canvas on the canvas's object, registered; none without a canvas.
    KHeadUpDisplayCanvas* MakeHudCanvas(eHudType hud_type, Engine::Canvas* canvas, Engine::Camera* camera);
    /// Appends the display canvas; false for none.
    bool AddHudCanvas(KHeadUpDisplayCanvas* hud_canvas);
    /// The display canvas at `idx`, or none.
    KHeadUpDisplayCanvas* GetHudCanvas(int idx) const;
    /// The first display canvas of the type, or none.
    KHeadUpDisplayCanvas* GetHudCanvas(eHudType type) const;
    /// Instantiates the template, initialises its element on the type's canvas and adds it there.
    Engine::Task<KHeadUpDisplay*> MakeHud(eHudType hud_type, std::string prefab_name,
                                          Engine::Transform* targetTM, Engine::Transform* parentTM = nullptr);

private:
    void Awake() override;
    static Engine::Task<KHeadUpDisplay*> coroutine_MakeHud(Engine::Ref<KHeadUpDisplayManager> manager,
                                                           eHudType hud_type, std::string name,
                                                           Engine::Ref<Engine::Transform> targetTM,
                                                           Engine::Ref<Engine::Transform> parentTM);

    std::vector<Engine::Ref<KHeadUpDisplayCanvas>> _hudCanvas;
    Engine::Ref<KHeadUpDisplayCanvas> _defaultHudCanvas;
    Engine::Ref<Engine::Canvas> _defaultCanvas;
    Engine::Ref<Engine::Canvas> _damageFontCanvas;
    std::string _prefabPrefix;
    Engine::Ref<Engine::SceneObject> _damageFontPrefab;

    BOOST_DESCRIBE_CLASS(KHeadUpDisplayManager, (Engine::Behaviour), (), (),
                         (_defaultCanvas, _damageFontCanvas, _prefabPrefix, _damageFontPrefab))
};

}  // namespace Oskel

ENGINE_REFLECT_DECLARE(Oskel::KHeadUpDisplayManager);
