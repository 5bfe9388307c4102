#include "game/board/FbCamera.h"

#include "platform/camera/Camera.h"
#include "platform/input/Input.h"
#include "platform/reflect/Reflect.h"
#include "platform/scene/Transform.h"
#include "platform/ui/EventSystem.h"

ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::FbCamera);

namespace Oskel::Pennyroad {

void FbCamera::Awake() {
    _camera = GetComponent<Engine::Camera>();
    _origin_pos = transform()->position();
    _origin_rot = transform()->rotation();
}

void FbCamera::Reset(Engine::Transform* target) {
    _center_target = target;
    _state = State::End;
    transform()->SetPositionAndRotation(_origin_pos, _origin_rot);
}

bool FbCamera::PointerOverUI() {
    Engine::EventSystem* events = Engine::EventSystem::current();
    if (!events) {
        return false;
    }
    const Engine::Vector3 pointer = Engine::Input::mousePosition();
    return !events->RaycastAll(Engine::Vector2(pointer.x, pointer.y)).empty();
}

void FbCamera::Update() {
    Engine::Transform* target = _center_target.get();
    if (!target) {
        return;
    }
    move_pos_diff = Engine::Vector2(0, 0);
    bool pressedNow = false;
    if (Engine::Input::GetMouseButtonDown(0) && !PointerOverUI() && _state == State::End) {
        _state = State::Moved;
        pressedNow = true;
    }
    if (Engine::Input::GetMouseButtonUp(0)) {
        _state = State::End;
    } else if (_state == State::Moved && !pressedNow) {
        // Not in the frame of the press: a finger landing somewhere new moves the pointer there in
        // that frame, and every tap on the board would swing the camera by that jump.
        move_pos_diff = Engine::Vector2(Engine::Input::GetAxis("Mouse X"), Engine::Input::GetAxis("Mouse Y"));
    }
    if (move_pos_diff.x != 0) {
        transform()->RotateAround(target->position(), Engine::Vector3::up,
                                  _mouse_drag_speed * move_pos_diff.x);
    }
}

}  // namespace Oskel::Pennyroad
