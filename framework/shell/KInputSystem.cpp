/*
 * Samples the pointer once per Update and turns the changes of button 0 into global touch events.
 * The events carry no arguments, so handlers read the pointer through the static getters, which
 * reach the sampled fields by way of s_instance. Update therefore stores the new position before
 * it sends anything.
 */
#include "framework/shell/KInputSystem.h"

#include "framework/events/KEventHandler.h"
#include "framework/events/KEvents.h"
#include "platform/input/Input.h"
#include "platform/input/Screen.h"
#include "platform/reflect/Reflect.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/EventSystem.h"

ENGINE_REFLECT_DEFINE(Oskel::KInputSystem);

namespace Oskel {

Engine::Vector3 KInputSystem::MousePosition() {
    const KInputSystem* instance = Instance();
    return instance ? instance->_mousePosition : Engine::Vector3::zero;
}

Engine::Vector3 KInputSystem::MouseMovement() {
    const KInputSystem* instance = Instance();
    return instance ? instance->_mouseMovement : Engine::Vector3::zero;
}

bool KInputSystem::IsActive() {
    const KInputSystem* instance = Instance();
    return instance && instance->sceneObject()->activeInHierarchy() && instance->enabled();
}

bool KInputSystem::IsMouseMoved() {
    return MouseMovement().magnitude() != 0.0f;
}

bool KInputSystem::IsPointerOverUI() {
    // Without the instance check, MousePosition would return zero and the ray would be cast at the
    // screen's corner.
    return Instance() && IsPointerOverUIObject(MousePosition());
}

float KInputSystem::MouseScroll() {
    // Read straight from the engine rather than from a field sampled in Update.
    return IsActive() ? Engine::Input::mouseScrollDelta().y : 0.0f;
}

bool KInputSystem::IsPointerOverUIObject(const Engine::Vector3& touchPos) {
    const Engine::EventSystem* events = Engine::EventSystem::current();
    return events && !events->RaycastAll(Engine::Vector2(touchPos.x, touchPos.y)).empty();
}

void KInputSystem::Awake() {
    s_instance = this;
}

void KInputSystem::Update() {
    _mousePosition = Engine::Input::mousePosition();
    if (_mousePosition.x < 0.0f || _mousePosition.y < 0.0f ||
        _mousePosition.x > static_cast<float>(Engine::Screen::width()) ||
        _mousePosition.y > static_cast<float>(Engine::Screen::height())) {
        _mouseMovement = Engine::Vector3::zero;
        // The previous position is left alone, so the movement on return spans the gap: last seen
        // at x 790 and back at x 10 gives -780.
        return;
    }
    // A handler may destroy this component; its memory stays until the frame's safe point, but
    // nothing more of this frame is done for a destroyed component.
    const Engine::Ref<KInputSystem> self(this);
    if (Engine::Input::GetMouseButtonDown(0)) {
        // Resetting the previous position makes this frame's movement zero, so a finger landing
        // far from the last touch does not start with a jump or a drag.
        _prevMouseDownPosition = _mouseDownPosition = _mousePosition;
        // During this send MouseMovement still holds the value from the preceding update.
        KEventHandler::ExecuteEvent(KEvents::OnTouchDown);
        if (!self) {
            return;
        }
    }
    _mouseMovement = _mousePosition - _prevMouseDownPosition;
    _prevMouseDownPosition = _mousePosition;
    if (Engine::Input::GetMouseButton(0) && _mouseMovement.magnitude() > 0.0f) {
        KEventHandler::ExecuteEvent(KEvents::OnTouchDrag);
        if (!self) {
            return;
        }
    }
    if (Engine::Input::GetMouseButtonUp(0)) {
        KEventHandler::ExecuteEvent(KEvents::OnTouchUp);
        if (!self) {
            return;
        }
        // Compares end points, not the path: a drag that returns to its start still clicks, while
        // one pixel of offset gives 1 and does not.
        if ((_mousePosition - _mouseDownPosition).sqrMagnitude() < 9.99999944e-11f) {
            KEventHandler::ExecuteEvent(KEvents::OnTouchClick);
        }
    }
}

}  // namespace Oskel
