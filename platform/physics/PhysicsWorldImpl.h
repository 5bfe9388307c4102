#pragma once

// The physics world's state behind PhysicsWorld, shared by its sources. Included only by them: it
// brings in Bullet. Where each part lives:
//   PhysicsWorld.cpp     the world's life, its bodies' settings, poses and forces, and the step;
//   PhysicsShapes.cpp    colliders' shapes and their place in the world or in a body's compound;
//   PhysicsTriggers.cpp  trigger overlaps, step to step, and the callbacks they give;
//   PhysicsQueries.cpp   ray casts.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/physics/BodyProxy.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ColliderProxy.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Ref.h"

namespace Engine {

class Behaviour;
class Component;
class SceneObject;
class Transform;

namespace PhysicsDetail {

// What a Bullet object's user pointer points at.
constexpr int kColliderObject = 1;
constexpr int kBodyObject = 2;

// Broadphase groups: static shapes never pair with each other; everything else pairs with all.
constexpr int kStaticGroup = btBroadphaseProxy::StaticFilter;
constexpr int kDynamicGroup = btBroadphaseProxy::DefaultFilter;
constexpr int kKinematicGroup = btBroadphaseProxy::KinematicFilter;
constexpr int kAllGroups = btBroadphaseProxy::AllFilter;

bool Finite(const Vector3& v);
/// The component's object's name, quoted, for messages.
std::string Describe(const Component& component);

/// The collider a Bullet object stands for; for a body, its compound child `childIndex`.
ColliderProxy* ColliderAt(const btCollisionObject* object, int childIndex);

/// Bullet's contact-added callback: contacts take the average of both surfaces' friction and
/// bounciness.
bool CombineMaterials(btManifoldPoint& point, const btCollisionObjectWrapper* first, int, int,
                      const btCollisionObjectWrapper* second, int, int);

// Keeps a body and the triggers it carries apart (a die's face markers always overlap the die).
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

struct TriggerPair {
    std::uint64_t first = 0;  // the lower serial
    std::uint64_t second = 0;
    Ref<Collider> a;
    Ref<Collider> b;
    bool evaluated = true;

    bool operator<(const TriggerPair& o) const {
        return first != o.first ? first < o.first : second < o.second;
    }
    bool SameAs(const TriggerPair& o) const { return first == o.first && second == o.second; }
};

enum class TriggerEvent { Enter, Stay, Exit };

}  // namespace PhysicsDetail

struct PhysicsWorld::Impl {
    using PairFilter = PhysicsDetail::PairFilter;
    using TriggerPair = PhysicsDetail::TriggerPair;
    using TriggerEvent = PhysicsDetail::TriggerEvent;

    // Declared before the world so they outlive it: Bullet's world touches its objects and
    // broadphase while it is torn down.
    btDefaultCollisionConfiguration configuration{SmallPools()};
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    PairFilter pairFilter;
    std::vector<std::unique_ptr<BodyProxy>> bodies;
    std::vector<std::unique_ptr<ColliderProxy>> colliders;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};

    /// The running Rigidbody of each object that has one (the first enabled, should there be two).
    std::unordered_map<const SceneObject*, BodyProxy*> bodyByObject;
    /// Changes whenever bodyByObject does, so a collider knows when its carrier may have changed.
    std::uint64_t bodiesVersion = 1;
    /// Transform::LatestChangeStamp() as the last Sync left it.
    std::uint64_t stampAfterSync = 0;
    bool hasSyncedStamp = false;
    std::uint64_t nextSerial = 1;
    int nextGroupId = 1;
    std::vector<TriggerPair> overlaps;
    float lastStep = 0.02f;

    ~Impl();

    /// Bullet's default pools hold 4,096 contact manifolds and collision algorithms (about 4 MB,
    /// allocated at once), made for worlds of thousands of bodies; a board has a few dozen, whose
    /// pairs fit in a few hundred. Past a pool Bullet allocates from the heap, so this bounds only
    /// what is held from the start, never what a world can do.
    static btDefaultCollisionConstructionInfo SmallPools() {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 256;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
        return info;
    }

    // The pose of `transform` in the frame of `stop` (an ancestor; the world when null), taken
    // from the local values alone so that an unchanged hierarchy gives bit-identical results.
    struct Chain {
        Vector3 position;
        Quaternion rotation = Quaternion::identity;
        Vector3 scale = Vector3::one;
    };
    static Chain Walk(const Transform* transform, const Transform* stop);
    // A standalone collider's pose in the world, or a compound child's in its body's frame.
    static btTransform PoseOf(const Collider& collider, const Chain& world, const BodyProxy* body);

    // Bodies and the step (PhysicsWorld.cpp).
    BodyProxy* FindCarrier(const Collider& collider) const;
    btTransform BodyPoseOf(const BodyProxy& body) const;
    void ApplySettings(BodyProxy& body, const Vector3& gravity, float step);
    // Moves the body to its transform when something else moved the transform.
    void SyncBodyPose(BodyProxy& body);
    // Brings settings, poses and colliders in line with the scene (the step's first part).
    void Sync(const Vector3& gravity, float step);
    void ApplyForces(BodyProxy& body);
    void WriteBack(BodyProxy& body);

    // Shapes and their place (PhysicsShapes.cpp).
    void RemoveObject(ColliderProxy& collider);
    // Takes the collider out of wherever it is in the world.
    void Detach(ColliderProxy& collider);
    void AddObject(ColliderProxy& collider);
    // Rebuilds the body's compound from its solid colliders, its mass properties and its place in
    // the world. `leaving` is left out (it is being removed).
    void RebuildCompound(BodyProxy& body, const ColliderProxy* leaving = nullptr);
    // True when nothing SyncCollider reads has changed since it last placed the collider: most
    // colliders (the board's) never move, and walking their chains every step is most of a step.
    bool UpToDate(const ColliderProxy& proxy, const Collider& collider, const Collider::Shape& shape,
                  std::uint64_t chainStamp) const;
    // `transformsUnchanged`: no transform has changed since the last Sync, so every chain stamp is
    // what that Sync recorded (the steps of one frame, while every body sleeps).
    void SyncCollider(ColliderProxy& proxy, bool transformsUnchanged);

    // Triggers (PhysicsTriggers.cpp).
    // Compares this step's overlaps with the last step's and delivers exits, then enters, then
    // stays (the step's last part).
    void DeliverTriggers();
    // Forgets the overlaps of a collider that leaves the world: no exit is delivered for them.
    void ForgetOverlaps(std::uint64_t serial);
    static TriggerPair MakePair(ColliderProxy* x, ColliderProxy* y);
    std::vector<TriggerPair> CurrentOverlaps();
    static bool IsAsleep(const ColliderProxy& proxy);
    // Every behaviour of the collider's object and, when a body carries it from above, of the
    // body's object: both hear about the trigger.
    static std::vector<Ref<Behaviour>> Listeners(const Collider& collider);
    static void Notify(TriggerEvent event, const Collider& receiver, Collider* other);
};

}  // namespace Engine
