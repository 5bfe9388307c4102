#pragma once

// The physics world's side of a Rigidbody. Included only by the physics sources: it brings in Bullet.

#include <cstdint>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace Engine {

class Rigidbody;
struct ColliderProxy;

struct BodyProxy {
    Rigidbody* owner = nullptr;
    /// Enabling order, the tie-breaker wherever order must not depend on addresses.
    std::uint64_t serial = 0;
    std::unique_ptr<btCompoundShape> compound;
    /// Stands in for the shape while the body has no collider, so it still falls and moves.
    std::unique_ptr<btEmptyShape> emptyShape;
    /// Shared by the body and the triggers it carries, so the broadphase never pairs them.
    int groupId = 0;
    std::unique_ptr<btRigidBody> body;
    /// The solid colliders that make up `compound`, in its child order.
    std::vector<ColliderProxy*> children;
    bool compoundDirty = true;
    bool inWorld = false;

    // The settings as last applied, to notice field changes.
    float appliedMass = 1.0f;
    float lastMassField = 1.0f;
    bool appliedKinematic = false;
    bool appliedGravity = true;
    float appliedDrag = -1.0f;
    float appliedAngularDrag = -1.0f;
    float appliedSleepThreshold = -1.0f;
    float dampingStep = 0.0f;
    bool massDirty = true;
    Vector3 appliedGravityVector;

    /// The transform's world pose as the world last left it; any other value was set from outside.
    Vector3 syncedPosition;
    Quaternion syncedRotation;
    bool hasSyncedPose = false;
    /// The transform's chain stamp when the synced pose was read from it (0: not read from it):
    /// while the stamp holds, the transform still reads that pose and need not be asked.
    std::uint64_t syncedStamp = 0;

    // Forces asked for since the last step, world axes.
    Vector3 force;
    Vector3 torque;
    Vector3 acceleration;
    Vector3 angularAcceleration;
    Vector3 impulse;
    Vector3 angularImpulse;
    Vector3 velocityChange;
    Vector3 angularVelocityChange;
    bool hasMoveTarget = false;
    Vector3 movePosition;
    bool hasMoveRotation = false;
    Quaternion moveRotation;
};

}  // namespace Engine
