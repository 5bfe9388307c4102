#pragma once

#include <string>

#include <boost/describe/class.hpp>

#include "framework/shell/KObject.h"
#include "framework/shell/eHudType.h"
#include "platform/reflect/ReflectDeclare.h"
#include "platform/scene/Ref.h"

namespace Engine {
class CanvasGroup;
class Transform;
}  // namespace Engine

namespace Oskel {

class KHeadUpDisplayCanvas;

/// A small UI element (a name tag, a gauge) that follows a target transform every frame, after
/// the ordinary updates: on an overlay canvas at the target's projected screen position, or in the
/// world above the target, turned toward the camera.
///
/// The canvas, the target and the group-alpha component are held weakly: a target destroyed by a
/// scene change counts as no target (the element stays where it is), and an element destroyed
/// any way leaves its canvas's list in its destruction hook. With no camera on the canvas the
/// main camera is given to it; with none at all the element is left alone that frame.
class KHeadUpDisplay : public KObject {
public:
    /// A template folder kept for callers; the manager uses its own prefix.
    static inline const std::string _default_path = "SharedData/GUI/Prefabs/HUD/";

    eHudBillboardType Billboard_type() const { return _billboardType; }
    float OffsetYPos() const { return _offsetYPos; }
    KHeadUpDisplayCanvas* HudCanvas() const { return _hudCanvas.get(); }
    Engine::Transform* TargetTM() const { return _targetTM.get(); }
    /// The type of its canvas; None without one.
    eHudType HudType() const;

    /// Keeps the canvas and the target, moves the element under `parentTM` (under the canvas's
    /// transform when absent), then sends the per-object event "OnHeadUpDisplayInitialized"
    /// (keyed by this component, no arguments).
    virtual void Initialize(KHeadUpDisplayCanvas* hud_canvas, Engine::Transform* targetTM,
                            Engine::Transform* parentTM);
    /// Leaves its canvas (which destroys its scene object), then the KObject destruction.
    void Destroy() override;
    /// The group alpha of its scene object (a group is added on first use); the object is active
    /// while `alpha` is above 0.
    void SetAlpha(float alpha);

    /// The engine's late update: places the element for its target (see the class comment).
    void LateUpdate() override;

protected:
    void OnDestroy() override;

private:
    eHudBillboardType _billboardType = eHudBillboardType::CameraLook;
    float _offsetYPos = 0.0f;
    Engine::Ref<KHeadUpDisplayCanvas> _hudCanvas;
    Engine::Ref<Engine::Transform> _targetTM;
    Engine::Ref<Engine::CanvasGroup> _canvas_group;

    BOOST_DESCRIBE_CLASS(KHeadUpDisplay, (KObject), (), (), (_billboardType, _offsetYPos))
};

}  // namespace Oskel

ENGINE_REFLECT_DECLARE(Oskel::KHeadUpDisplay);
