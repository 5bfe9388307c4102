#pragma once

#include <boost/describe/enum.hpp>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/reflect/ReflectDeclare.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

namespace Engine {
class Camera;
class Transform;
}  // namespace Engine

namespace Oskel::Pennyroad {

/// The board camera: a horizontal drag that begins off the user interface swings it round the
/// board about the vertical axis; `Reset` puts it back to its starting view at every match. The
/// pointer's movement counts from the frame after the press, so a tap (a finger landing far from
/// the last pointer position) does not swing it.
class FbCamera : public Engine::Behaviour {
public:
    enum class State { Begin = 0, Moved = 1, End = 2 };
    BOOST_DESCRIBE_NESTED_ENUM(State, Begin, Moved, End)

    /// Degrees of orbit per unit of horizontal pointer movement.
    float _mouse_drag_speed = 3;

    /// Orbits `target` from now on, from the starting position and rotation.
    void Reset(Engine::Transform* target);
    State DragState() const { return _state; }
    Engine::Transform* CenterTarget() const { return _center_target.get(); }

private:
    void Awake() override;
    void Update() override;
    static bool PointerOverUI();

    Engine::Ref<Engine::Transform> _center_target;
    State _state = State::End;
    Engine::Ref<Engine::Camera> _camera;
    Engine::Vector2 move_pos_diff;
    Engine::Vector3 _origin_pos;
    Engine::Quaternion _origin_rot = Engine::Quaternion::identity;

    BOOST_DESCRIBE_CLASS(FbCamera, (Engine::Behaviour), (_mouse_drag_speed), (), ())
};

}  // namespace Oskel::Pennyroad

ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::FbCamera);
