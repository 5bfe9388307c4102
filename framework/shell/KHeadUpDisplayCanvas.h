#pragma once

#include <vector>

#include <boost/describe/class.hpp>

#include "framework/shell/eHudType.h"
#include "platform/camera/Camera.h"
#include "platform/reflect/ReflectDeclare.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Canvas.h"

namespace Oskel {

class KHeadUpDisplay;

/// The elements of one head-up display type, on a UI canvas, with the camera they are projected
/// by and faded by distance from.
///
/// Each frame (late update), with a canvas, a camera and a fade distance above 0, every element's
/// alpha becomes (its distance from the camera - fade distance) / 2, clamped to [0, 1]: hidden (and
/// deactivated) closer than the fade distance, fully shown 2 units beyond it. A hidden element
/// does not move, so its distance is measured from where it was hidden.
///
/// Everything is held weakly: elements destroyed any way are skipped and dropped; a camera
/// destroyed since it was given is replaced by the main camera, and without one the pass is
/// skipped that frame.
class KHeadUpDisplayCanvas : public Engine::Behaviour {
public:
    eHudType HudType() const { return _hudType; }
    float FadeDistance() const { return _fadeDistance; }
    Engine::Canvas* Canvas() const { return _canvas.get(); }
    Engine::Camera* Camera() const { return _camera.get(); }
    void SetCamera(Engine::Camera* camera) { _camera = camera; }
    /// The camera to project with: the one given, else (none given, or destroyed since) the main
    /// camera, which is then kept. Null when there is none.
    Engine::Camera* ResolveCamera();

    void Initialize(eHudType hud_type, Engine::Canvas* canvas, Engine::Camera* camera);
    /// Appends the element (no duplicate check) and gives it back; none for none.
    KHeadUpDisplay* AddHud(KHeadUpDisplay* hud);
    /// Destroys the element's scene object and takes it from the list; false for none.
    bool RemoveHud(KHeadUpDisplay* hud);
    /// Destroys the scene object of every element and empties the list.
    void ClearHud();
    /// The element at `idx`, or none when there is no such place.
    KHeadUpDisplay* GetHud(int idx) const;
    /// Elements in the list (destroyed ones not yet dropped included).
    int HudCount() const { return static_cast<int>(_huds.size()); }
    /// Does nothing: elements keep the order they were added in.
    void sort_huds() {}

    void LateUpdate() override;

private:
    friend class KHeadUpDisplay;
    /// Takes the element from the list without touching its scene object (its destruction hook).
    void Forget(const KHeadUpDisplay* hud);

    eHudType _hudType = eHudType::Overlay2D;
    float _fadeDistance = 0.0f;
    Engine::Ref<Engine::Canvas> _canvas;
    Engine::Ref<Engine::Camera> _camera;
    std::vector<Engine::Ref<KHeadUpDisplay>> _huds;
    /// The fade pass's copy of the list, kept so a frame reuses its storage.
    std::vector<Engine::Ref<KHeadUpDisplay>> walk_;

    BOOST_DESCRIBE_CLASS(KHeadUpDisplayCanvas, (Engine::Behaviour), (), (), (_hudType, _fadeDistance))
};

}  // namespace Oskel

ENGINE_REFLECT_DECLARE(Oskel::KHeadUpDisplayCanvas);
