/*
 * Looks the scene objects up from the stored collider on each call, so a hit without a collider
 * gives null from both accessors.
 */
#include "platform/physics/RaycastHit.h"

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Transform.h"

namespace Engine {

Rigidbody* RaycastHit::rigidbody() const {
    return collider ? collider->attachedRigidbody() : nullptr;
}

Transform* RaycastHit::transform() const {
    if (Rigidbody* body = rigidbody()) {
        return body->transform();
    }
    return collider ? collider->transform() : nullptr;
}

}  // namespace Engine
