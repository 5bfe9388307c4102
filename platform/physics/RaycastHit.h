#pragma once

#include "platform/math/Vector3.h"
#include "platform/scene/Ref.h"

namespace Engine {

class Collider;
class Rigidbody;
class Transform;

/// One place where a ray met a collider.
struct RaycastHit {
    Vector3 point;
    /// Surface normal at the point, facing the ray.
    Vector3 normal;
    /// From the ray's origin to the point.
    float distance = 0;
    Ref<Collider> collider;

    /// The collider's carrying Rigidbody, or null for a static collider.
    Rigidbody* rigidbody() const;
    /// The Rigidbody's transform when there is one, else the collider's.
    Transform* transform() const;
};

}  // namespace Engine
