/*
 * Waits frame by frame for one fresh press on the board and reports the board node under it. A
 * frame without a usable press, or without a main camera, goes round the loop again; the first
 * usable press ends the routine, hit or miss.
 */
#include "game/screens/FbTravelPick.h"

#include "game/board/FbBoardNode.h"
#include "platform/camera/Camera.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/EventSystem.h"

namespace Oskel::Pennyroad {
namespace {

bool OverUserInterface(const Engine::Vector3& screenPoint) {
    Engine::EventSystem* events = Engine::EventSystem::current();
    return events && !events->RaycastAll(Engine::Vector2(screenPoint.x, screenPoint.y)).empty();
}

}  // namespace

// `picked` is written after suspensions, so the caller's variable must outlive the routine.
Engine::Routine FbTravelPick::coroutine_Pick(int& picked) {
    picked = -1;
    // The wait sits in the loop's step, so each `continue` below gives up the frame instead of
    // spinning.
    for (;; co_await Engine::NextFrame{}) {
        Engine::Vector3 point;
        if (Engine::Input::touchCount() == 1) {
            const Engine::Touch touch = Engine::Input::GetTouch(0);
            if (touch.phase != Engine::TouchPhase::Began) {
                continue;
            }
            point = Engine::Vector3(touch.position.x, touch.position.y, 0);
        } else if (Engine::Input::GetMouseButtonDown(0)) {
            point = Engine::Input::mousePosition();
        } else {
            continue;
        }
        if (OverUserInterface(point)) {
            continue;
        }
        Engine::Camera* camera = Engine::Camera::main();
        if (!camera) {
            continue;
        }
        // Colliders without a board node are passed over, so they do not block a square behind
        // them; the first node in the returned order wins.
        for (const Engine::RaycastHit& hit : Engine::Physics::RaycastAll(camera->ScreenPointToRay(point))) {
            Engine::Collider* collider = hit.collider.get();
            if (FbBoardNode* node = collider ? collider->GetComponent<FbBoardNode>() : nullptr) {
                picked = node->NodeIndex();
                break;
            }
        }
        co_return;
    }
}

}  // namespace Oskel::Pennyroad
