#pragma once

// The physics world's side of a Collider. Included only by the physics sources: it brings in Bullet.

#include <cstdint>
#include <memory>

#include <btBulletDynamicsCommon.h>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/physics/Collider.h"

namespace Engine {

struct BodyProxy;

struct ColliderProxy {
    Collider* owner = nullptr;
    std::uint64_t serial = 0;

    /// The shape as last built, with the world scale it was built for; null while invalid.
    std::unique_ptr<btCollisionShape> shape;
    Collider::Shape builtShape;
    Vector3 builtScale;
    bool built = false;
    bool builtTrigger = false;

    /// The carrying body, or null for a static collider.
    BodyProxy* body = nullptr;
    /// Solid colliders of a body live in its compound; everything else (triggers, static shapes)
    /// is an object of its own.
    std::unique_ptr<btCollisionObject> object;
    bool objectInWorld = false;
    int childIndex = -1;
    /// Pose of the shape relative to the body (compound children) or in the world (own objects).
    btTransform pose;
    bool hasPose = false;

    /// What the last full look at the collider saw: its transform chain's change stamp and the
    /// world's body list version. While both hold, and the shape and trigger setting are as built,
    /// nothing about its place in the world can have changed.
    std::uint64_t syncedChainStamp = 0;
    std::uint64_t syncedBodiesVersion = 0;
};

}  // namespace Engine
