#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/Ray.h"
#include "platform/math/Vector3.h"
#include "platform/physics/RaycastHit.h"
#include "platform/scene/Runtime.h"

namespace Engine {

class Collider;
class Rigidbody;

/// The physics world of one runtime (`Runtime::Service<PhysicsWorld>()`), on Bullet. It steps once
/// in every fixed step of the frame loop (after FixedUpdate), with the fixed step's length:
///   1. the colliders' and bodies' settings and the transforms are read: what changed is rebuilt,
///      moved transforms move their bodies and static colliders;
///   2. the forces asked for since the last step are applied and the world advances;
///   3. every awake simulated body writes its pose to its transform;
///   4. trigger overlaps are compared with the last step's: exits, then enters, then stays are
///      delivered, in the order the colliders were enabled.
/// The same scene built the same way and stepped the same way gives the same results.
class PhysicsWorld {
public:
    /// How long a body must stay below its sleep threshold before it falls asleep.
    static constexpr float kSleepDelay = 0.3f;

    explicit PhysicsWorld(Runtime& runtime);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// The running engine's world; null (with an error in the log) when no engine runs.
    static PhysicsWorld* Current();

    /// One step of `seconds`; the frame loop calls it. Non-positive or non-finite steps are
    /// refused with an error.
    void Step(float seconds);
    /// Step 1 alone: brings the world in line with the scene without advancing it.
    void SyncTransforms();

    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask);
    std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance, int layerMask);

    Vector3 gravity() const { return gravity_; }
    void SetGravity(const Vector3& gravity);

    /// Fixed steps taken so far.
    std::uint64_t stepCount() const { return stepCount_; }
    /// Running Rigidbodies and colliders known to the world.
    std::size_t bodyCount() const;
    std::size_t colliderCount() const;

private:
    friend class Collider;
    friend class Rigidbody;
    struct Impl;

    void Add(Collider& collider);
    void Remove(Collider& collider);
    void Add(Rigidbody& body);
    void Remove(Rigidbody& body);

    std::unique_ptr<Impl> impl_;
    Runtime& runtime_;
    Runtime::SystemId system_ = 0;
    Vector3 gravity_{0.0f, -9.81f, 0.0f};
    std::uint64_t stepCount_ = 0;
};

}  // namespace Engine
