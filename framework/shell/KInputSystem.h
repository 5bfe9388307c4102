#pragma once

#include <boost/describe/class.hpp>

#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/reflect/ReflectDeclare.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

namespace Oskel {

/// Turns the engine's primary pointer (button 0 and the pointer position, which the first finger
/// also drives) into the global touch events of KEvents, once per frame, and offers the pointer's
/// position, movement and wheel through the static properties.
///
/// Each frame, in its per-frame update:
///   1. the pointer position is read;
///   2. a position off the screen (x or y below 0, or beyond the screen's width or height; the
///      edges count as on it) zeroes the movement and ends the frame: no events;
///   3. button 0 down: the down position and the previous position become the pointer's,
///      OnTouchDown;
///   4. the movement is the position less the previous one, which then becomes the position;
///   5. button 0 held and moved: OnTouchDrag;
///   6. button 0 up: OnTouchUp, then OnTouchClick when the pointer is exactly where it went down
///      (squared distance below 1e-10).
/// A frame can so send down, drag, up and click, in that order. A handler that destroys the
/// component during a send ends that frame's processing.
///
/// The static properties read the component made last, held weakly: once it is destroyed they
/// read zero or false until another is made. Main thread only.
class KInputSystem : public Engine::Behaviour {
public:
    /// The component made last, or null when it has been destroyed.
    static KInputSystem* Instance() { return s_instance.get(); }

    static Engine::Vector3 MousePosition();
    static Engine::Vector3 MouseMovement();
    /// The instance's object is active and the instance enabled.
    static bool IsActive();
    static bool IsMouseMoved();
    static bool IsPointerOverUI();
    /// The engine's vertical wheel movement of this frame while IsActive, else 0.
    static float MouseScroll();
    /// True when a UI pointer ray cast at the point's x and y through the current event system
    /// hits at least one element (false without an event system).
    static bool IsPointerOverUIObject(const Engine::Vector3& touchPos);

private:
    void Awake() override;
    void Update() override;

    static inline Engine::Ref<KInputSystem> s_instance;

    Engine::Vector3 _mousePosition;
    Engine::Vector3 _mouseMovement;
    Engine::Vector3 _mouseDownPosition;
    Engine::Vector3 _prevMouseDownPosition;

    BOOST_DESCRIBE_CLASS(KInputSystem, (Engine::Behaviour), (), (), ())
};

}  // namespace Oskel

ENGINE_REFLECT_DECLARE(Oskel::KInputSystem);
