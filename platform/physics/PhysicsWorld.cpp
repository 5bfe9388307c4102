/*
 * Mirrors scene bodies and colliders into a Bullet world and carries the simulated poses back to
 * the transforms. Adding a component only registers a proxy; Sync later compares the proxy's last
 * applied values and transform stamps with the scene, and touches Bullet only where they differ.
 * Step runs Sync, applies the gathered forces, advances Bullet, writes poses back and delivers
 * triggers, and that order matters because each stage reads what the one before left. Proxies are
 * owned by the world's lists while components and Bullet hold plain pointers to them, so removal
 * unhooks those pointers before the proxy is freed.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <btBulletDynamicsCommon.h>

#include "platform/core/Time.h"
#include "platform/log/LogConsole.h"
#include "platform/physics/BodyProxy.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ColliderProxy.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

namespace Engine {

namespace PhysicsDetail {

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

std::string Describe(const Component& component) {
    const SceneObject* object = component.sceneObject();
    return "'" + (object ? object->name() : std::string("(detached)")) + "'";
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    // Both sides must accept each other: one mask that leaves out the other's group is enough to
    // refuse the pair.
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask)) {
        return false;
    }
    const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    // Objects sharing a user index other than 0 do not pair; Add gives each body its groupId as
    // that index. So 5 with 5 is refused, while 5 with 6 and 0 with 0 are let through.
    return a->getUserIndex() == 0 || a->getUserIndex() != b->getUserIndex();
}

}  // namespace PhysicsDetail

using namespace PhysicsDetail;

namespace {

using BC = BulletConvert;

// Bullet's own rule per second is v *= (1 - d)^t; this gives v /= (1 + drag t) per step of t.
float BulletDamping(float drag, float step) {
    // Written as negated comparisons so that NaN also ends here and gives no damping.
    if (!(drag > 0) || !(step > 0)) {
        return 0.0f;
    }
    // Solves (1 - d)^step = 1 / (1 + drag * step) for d. With drag 1 and step 0.02, kept is
    // 1.02^-50, about 0.37, so d is about 0.63; Bullet's 0.37^0.02 then gives back 1 / 1.02 for
    // the step.
    const double kept = std::pow(1.0 + static_cast<double>(drag) * step, -1.0 / step);
    return static_cast<float>(std::clamp(1.0 - kept, 0.0, 1.0));
}

}  // namespace

// Bullet does not own the objects added to it, so they are taken out of the world before the
// proxies holding them are destroyed.
PhysicsWorld::Impl::~Impl() {
    for (auto& collider : colliders) {
        if (collider->objectInWorld) {
            world.removeCollisionObject(collider->object.get());
        }
    }
    for (auto& body : bodies) {
        if (body->inWorld) {
            world.removeRigidBody(body->body.get());
        }
    }
}

// Walks up from the collider's own object, so the nearest body wins. Null means that nothing
// carries the collider.
BodyProxy* PhysicsWorld::Impl::FindCarrier(const Collider& collider) const {
    // Compared by object, not looked up by type: this runs for every collider every step.
    for (const SceneObject* object = collider.sceneObject(); object; object = object->parent()) {
        if (const auto found = bodyByObject.find(object); found != bodyByObject.end()) {
            return found->second;
        }
    }
    return nullptr;
}

btTransform PhysicsWorld::Impl::BodyPoseOf(const BodyProxy& body) const {
    const Transform* transform = body.owner->transform();
    return BC::Pose(transform->position(), transform->rotation());
}

void PhysicsWorld::Impl::ApplySettings(BodyProxy& body, const Vector3& gravity, float step) {
    const Rigidbody& settings = *body.owner;
    btRigidBody& rigid = *body.body;
    // The field is remembered even when it is refused, so changing the mass from 2 to -1 logs one
    // error, not one per step, and the body goes on with 2.
    if (settings.mass != body.lastMassField) {
        body.lastMassField = settings.mass;
        if (std::isfinite(settings.mass) && settings.mass > 0) {
            body.appliedMass = settings.mass;
            body.massDirty = true;
        } else {
            LogConsole::Error("Rigidbody on " + Describe(settings) +
                              ": mass must be positive and finite, got " + std::to_string(settings.mass) +
                              "; keeping " + std::to_string(body.appliedMass));
        }
    }
    if (settings.isKinematic != body.appliedKinematic) {
        body.appliedKinematic = settings.isKinematic;
        // The flag is picked up later in the same Sync, which calls RebuildCompound for the body.
        body.massDirty = true;
        if (!body.appliedKinematic) {
            // From kinematic to simulated: start from rest where the transform is.
            rigid.setInterpolationWorldTransform(rigid.getWorldTransform());
            rigid.activate(true);
        }
    }
    const Vector3 wantedGravity = settings.useGravity ? gravity : Vector3::zero;
    if (!BC::Same(wantedGravity, body.appliedGravityVector)) {
        body.appliedGravityVector = wantedGravity;
        rigid.setGravity(BC::ToBt(wantedGravity));
        // A sleeping body would not feel the new gravity, so it is woken. One not yet in the
        // world, or kinematic, needs no waking.
        if (body.inWorld && !body.appliedKinematic) {
            rigid.activate(true);
        }
    }
    // The step length is compared too, because the damping handed to Bullet is worked out for one
    // particular step.
    if (settings.drag != body.appliedDrag || settings.angularDrag != body.appliedAngularDrag ||
        step != body.dampingStep) {
        if (!(settings.drag >= 0) || !(settings.angularDrag >= 0) || !std::isfinite(settings.drag) ||
            !std::isfinite(settings.angularDrag)) {
            if (settings.drag != body.appliedDrag || settings.angularDrag != body.appliedAngularDrag) {
                LogConsole::Error("Rigidbody on " + Describe(settings) +
                                  ": drag and angular drag must be finite and not negative; using 0");
            }
        }
        body.appliedDrag = settings.drag;
        body.appliedAngularDrag = settings.angularDrag;
        body.dampingStep = step;
        rigid.setDamping(BulletDamping(settings.drag, step), BulletDamping(settings.angularDrag, step));
    }
    if (settings.sleepThreshold != body.appliedSleepThreshold) {
        body.appliedSleepThreshold = settings.sleepThreshold;
        const float threshold =
            std::isfinite(settings.sleepThreshold) ? std::max(0.0f, settings.sleepThreshold) : 0;
        // Energy per unit mass 0.5 v^2 below the threshold: a speed limit of sqrt(2 e).
        const float speed = std::sqrt(2.0f * threshold);
        // A threshold of 0.005 gives a limit of 0.1, used for linear and angular speed alike.
        // Negative and non-finite thresholds become 0, and as no speed is below 0, such a body
        // does not fall asleep.
        rigid.setSleepingThresholds(speed, speed);
    }
}

// Moves the body to its transform when something else moved the transform.
void PhysicsWorld::Impl::SyncBodyPose(BodyProxy& body) {
    btRigidBody& rigid = *body.body;
    const Transform* transform = body.owner->transform();
    const bool moveAsked = body.hasMoveTarget || body.hasMoveRotation;
    const std::uint64_t stamp = transform->ChainStamp();
    if (!moveAsked && body.hasSyncedPose && body.syncedStamp == stamp) {
        return;  // the transform has not changed since the world last read or wrote it
    }
    Vector3 position = transform->position();
    Quaternion rotation = transform->rotation();
    if (body.hasMoveTarget) {
        position = body.movePosition;
    }
    if (body.hasMoveRotation) {
        rotation = body.moveRotation;
    }
    // The stamp can change while the pose ends up the same, for instance when a parent is moved
    // and moved back. Returning here avoids waking the body for nothing.
    if (body.hasSyncedPose && BC::Same(position, body.syncedPosition) &&
        BC::Same(rotation, body.syncedRotation)) {
        // With a move pending, the pose came from the request and not from the transform, so the
        // transform's stamp is not recorded as matching it.
        body.syncedStamp = moveAsked ? 0 : stamp;
        return;
    }
    const btTransform pose = BC::Pose(position, rotation);
    // For a kinematic body the interpolation transform stays at the old pose. Bullet takes the
    // body's velocity from the gap, so a move of 0.1 in a step of 0.02 pushes others at 5 units
    // per second.
    const bool sweep = body.appliedKinematic && body.hasSyncedPose;
    rigid.setWorldTransform(pose);
    if (!sweep) {
        // A teleport: no velocity comes of the jump.
        rigid.setInterpolationWorldTransform(pose);
    }
    if (!body.appliedKinematic) {
        rigid.activate(true);
    }
    if (body.inWorld) {
        world.updateSingleAabb(&rigid);
    }
    body.syncedPosition = position;
    body.syncedRotation = rotation;
    body.hasSyncedPose = true;
    body.syncedStamp = moveAsked ? 0 : stamp;
}

// Bodies are settled before colliders, and compounds are rebuilt last, so that dirty flags raised
// earlier in the pass are dealt with in the same pass. A newly added body is also picked up by
// that last loop.
void PhysicsWorld::Impl::Sync(const Vector3& gravity, float step) {
    for (auto& body : bodies) {
        ApplySettings(*body, gravity, step);
        SyncBodyPose(*body);
    }
    // True when no transform at all has changed since the last Sync ended. Poses written back
    // after a step move the stamp as well.
    const bool transformsUnchanged = hasSyncedStamp && Transform::LatestChangeStamp() == stampAfterSync;
    for (auto& collider : colliders) {
        SyncCollider(*collider, transformsUnchanged);
    }
    for (auto& body : bodies) {
        if (body->compoundDirty || body->massDirty || !body->inWorld) {
            RebuildCompound(*body);
        }
    }
    stampAfterSync = Transform::LatestChangeStamp();
    hasSyncedStamp = true;
}

void PhysicsWorld::Impl::ApplyForces(BodyProxy& body) {
    btRigidBody& rigid = *body.body;
    const bool any =
        !BC::Same(body.force, Vector3::zero) || !BC::Same(body.torque, Vector3::zero) ||
        !BC::Same(body.acceleration, Vector3::zero) || !BC::Same(body.angularAcceleration, Vector3::zero) ||
        !BC::Same(body.impulse, Vector3::zero) || !BC::Same(body.angularImpulse, Vector3::zero) ||
        !BC::Same(body.velocityChange, Vector3::zero) || !BC::Same(body.angularVelocityChange, Vector3::zero);
    // A body with nothing asked of it is left alone, since activating it here every step would
    // keep it from ever sleeping.
    if (any && !body.appliedKinematic) {
        rigid.activate(true);
        // Acceleration is independent of mass, so it is multiplied by the mass to become a force:
        // mass 2, force 3 and acceleration 5 give 13.
        rigid.applyCentralForce(BC::ToBt(body.force + body.acceleration * body.appliedMass));
        rigid.applyCentralImpulse(BC::ToBt(body.impulse));
        rigid.setLinearVelocity(rigid.getLinearVelocity() + BC::ToBt(body.velocityChange));
        btVector3 torque = BC::ToBt(body.torque);
        const btMatrix3x3& inverseInertia = rigid.getInvInertiaTensorWorld();
        // The torque for an angular acceleration is the inertia times it, and the inertia is found
        // by inverting its inverse. A determinant of zero cannot be inverted, so the angular
        // acceleration then adds nothing.
        if (inverseInertia.determinant() != 0) {
            torque += inverseInertia.inverse() * BC::ToBt(body.angularAcceleration);
        }
        rigid.applyTorque(torque);
        rigid.applyTorqueImpulse(BC::ToBt(body.angularImpulse));
        rigid.setAngularVelocity(rigid.getAngularVelocity() + BC::ToBt(body.angularVelocityChange));
    }
    // Cleared even when nothing was applied, so requests made while the body is kinematic do not
    // burst out once it is simulated again.
    body.force = body.torque = body.acceleration = body.angularAcceleration = Vector3::zero;
    body.impulse = body.angularImpulse = body.velocityChange = body.angularVelocityChange = Vector3::zero;
}

void PhysicsWorld::Impl::WriteBack(BodyProxy& body) {
    btRigidBody& rigid = *body.body;
    Transform* transform = body.owner->transform();
    const bool moveTarget = body.hasMoveTarget || body.hasMoveRotation;
    body.hasMoveTarget = body.hasMoveRotation = false;
    if (body.appliedKinematic) {
        // Without a requested move a kinematic body follows its transform, so there is nothing to
        // write back.
        if (!moveTarget) {
            return;
        }
    } else {
        const float limit = body.owner->maxAngularVelocity;
        const btVector3 spin = rigid.getAngularVelocity();
        // Scales the spin down to the limit and keeps its axis: a spin of 14 with a limit of 7 is
        // halved. A negative or non-finite limit means no cap.
        if (std::isfinite(limit) && limit >= 0 && spin.length2() > limit * limit) {
            rigid.setAngularVelocity(spin * (limit / spin.length()));
        }
        // A sleeping body has not moved, and writing its pose would only change the transform's
        // stamp. A requested move must still reach the transform.
        if (!rigid.isActive() && !moveTarget) {
            return;
        }
    }
    const btTransform& pose = rigid.getWorldTransform();
    transform->SetPositionAndRotation(BC::FromBt(pose.getOrigin()), BC::FromBt(pose.getRotation()));
    // What the transform reads back (after its parent's inverse) is what counts as unchanged.
    body.syncedPosition = transform->position();
    body.syncedRotation = transform->rotation();
    body.hasSyncedPose = true;
    // Recording the stamp of this very write lets the next SyncBodyPose return early instead of
    // taking the simulated motion for a teleport.
    body.syncedStamp = transform->ChainStamp();
}

// PhysicsWorld -----------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Runtime& runtime) : impl_(std::make_unique<Impl>()), runtime_(runtime) {
    // Bullet keeps these two as process-wide settings; every world of the engine wants the same.
    gDeactivationTime = kSleepDelay;
    // Bullet calls this only for contacts where at least one object has the custom material
    // callback flag set.
    gContactAddedCallback = &CombineMaterials;
    impl_->world.setGravity(BulletConvert::ToBt(gravity_));
    impl_->world.getPairCache()->setOverlapFilterCallback(&impl_->pairFilter);
    // Only awake bodies move on their own; everything moved from outside has its bounds updated
    // where it is moved (SyncBodyPose, SyncCollider).
    impl_->world.setForceUpdateAllAabbs(false);
    system_ = runtime_.AddSystem(FramePhase::FixedStep, [this] { Step(Time::fixedDeltaTime()); });
}

PhysicsWorld::~PhysicsWorld() {
    // The system's callback captures this world, so it is removed before anything is taken apart.
    runtime_.RemoveSystem(system_);
    // Anything still registered outlives the world only if the runtime is torn down oddly; it
    // must not keep pointers into it.
    for (auto& body : impl_->bodies) {
        body->owner->proxy_ = nullptr;
    }
    for (auto& collider : impl_->colliders) {
        collider->owner->proxy_ = nullptr;
    }
}

PhysicsWorld* PhysicsWorld::Current() {
    Runtime* runtime = Runtime::Current();
    if (!runtime) {
        LogConsole::Error("Physics: no engine is running");
        return nullptr;
    }
    return &runtime->Service<PhysicsWorld>();
}

std::size_t PhysicsWorld::bodyCount() const {
    return impl_->bodies.size();
}

std::size_t PhysicsWorld::colliderCount() const {
    return impl_->colliders.size();
}

void PhysicsWorld::SetGravity(const Vector3& gravity) {
    if (!Finite(gravity)) {
        LogConsole::Error("Physics: gravity must be finite");
        return;
    }
    gravity_ = gravity;
    // Bodies are flagged to ignore the world's gravity; they pick up the new value through
    // ApplySettings at the next Sync.
    impl_->world.setGravity(BulletConvert::ToBt(gravity));
}

void PhysicsWorld::SyncTransforms() {
    // Passes the last step's length, as another value would make ApplySettings work out the
    // damping again. Requested moves stay pending, because only WriteBack clears their flags.
    impl_->Sync(gravity_, impl_->lastStep);
}

void PhysicsWorld::Step(float seconds) {
    if (!std::isfinite(seconds) || !(seconds > 0)) {
        LogConsole::Error("Physics: a step must be positive and finite, got " + std::to_string(seconds));
        return;
    }
    Impl& impl = *impl_;
    impl.lastStep = seconds;
    impl.Sync(gravity_, seconds);
    for (auto& body : impl.bodies) {
        impl.ApplyForces(*body);
    }
    // Triggers carried by a body sleep and wake with it, so a resting die's markers cost nothing.
    for (auto& collider : impl.colliders) {
        if (collider->objectInWorld && collider->body) {
            const bool awake = collider->body->body->isActive();
            // Done before the world advances, because Bullet skips pairs in which both objects are
            // inactive and CurrentOverlaps passes over their manifolds too.
            if (awake != collider->object->isActive()) {
                collider->object->forceActivationState(awake ? ACTIVE_TAG : ISLAND_SLEEPING);
            }
        }
    }
    // Zero substeps makes Bullet take a single step of exactly this length, with no leftover time
    // carried to the next call.
    impl.world.stepSimulation(seconds, 0, seconds);
    ++stepCount_;
    for (auto& body : impl.bodies) {
        impl.WriteBack(*body);
    }

    // Comes last so that callbacks see the transforms of this step, and so that bodies or
    // colliders they add or remove do not disturb the loops above.
    impl.DeliverTriggers();
}

void PhysicsWorld::Add(Collider& collider) {
    auto proxy = std::make_unique<ColliderProxy>();
    proxy->owner = &collider;
    // Serials only grow and are not reused, so they give the order of registration and tell a
    // re-enabled collider from its earlier self.
    proxy->serial = impl_->nextSerial++;
    collider.proxy_ = proxy.get();
    impl_->colliders.push_back(std::move(proxy));
}

void PhysicsWorld::Remove(Collider& collider) {
    ColliderProxy* proxy = collider.proxy_;
    if (!proxy) {
        return;
    }
    // The proxy is detached while it is still whole; the erase at the end frees it. With the
    // collider's pointer cleared, a second Remove does nothing.
    impl_->Detach(*proxy);
    const std::uint64_t serial = proxy->serial;
    impl_->ForgetOverlaps(serial);
    collider.proxy_ = nullptr;
    std::erase_if(impl_->colliders, [proxy](const auto& entry) { return entry.get() == proxy; });
}

void PhysicsWorld::Add(Rigidbody& body) {
    auto proxy = std::make_unique<BodyProxy>();
    proxy->owner = &body;
    proxy->serial = impl_->nextSerial++;
    proxy->groupId = impl_->nextGroupId++;
    proxy->compound = std::make_unique<btCompoundShape>(true, 0);
    proxy->emptyShape = std::make_unique<btEmptyShape>();
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, proxy->emptyShape.get(),
                                                  btVector3(0.1f, 0.1f, 0.1f));
    proxy->body = std::make_unique<btRigidBody>(info);
    btRigidBody& rigid = *proxy->body;
    rigid.setUserPointer(proxy.get());
    rigid.setUserIndex(proxy->groupId);
    rigid.setUserIndex2(kBodyObject);
    // Gravity is set per body so that useGravity can switch it off; without this flag Bullet would
    // overwrite it with the world's.
    rigid.setFlags(rigid.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    const btTransform pose = impl_->BodyPoseOf(*proxy);
    rigid.setWorldTransform(pose);
    rigid.setInterpolationWorldTransform(pose);
    // The starting pose counts as already synced, so the first step does not treat it as a jump.
    proxy->syncedPosition = body.transform()->position();
    proxy->syncedRotation = body.transform()->rotation();
    proxy->hasSyncedPose = true;
    proxy->syncedStamp = body.transform()->ChainStamp();
    proxy->appliedKinematic = body.isKinematic;
    proxy->lastMassField = std::nanf("");  // checked at the first step
    // NaN equals nothing, so the first comparison in ApplySettings is sure to set the gravity.
    proxy->appliedGravityVector = Vector3(std::nanf(""), 0, 0);
    body.proxy_ = proxy.get();
    // emplace leaves an existing entry alone, so with two bodies on one object the first
    // registered stays the carrier.
    impl_->bodyByObject.emplace(body.sceneObject(), proxy.get());
    ++impl_->bodiesVersion;
    impl_->bodies.push_back(std::move(proxy));
}

void PhysicsWorld::Remove(Rigidbody& body) {
    BodyProxy* proxy = body.proxy_;
    if (!proxy) {
        return;
    }
    // Carried colliders point at this proxy, so they are let go before it is freed below.
    for (auto& collider : impl_->colliders) {
        if (collider->body == proxy) {
            impl_->RemoveObject(*collider);
            collider->childIndex = -1;
            collider->hasPose = false;
            collider->body = nullptr;
            // Placed again (as static, or under another body) at the next step.
            collider->built = false;
        }
    }
    if (proxy->inWorld) {
        impl_->world.removeRigidBody(proxy->body.get());
    }
    body.proxy_ = nullptr;
    std::erase_if(impl_->bodies, [proxy](const auto& entry) { return entry.get() == proxy; });
    // Another running body on the same object takes over.
    impl_->bodyByObject.erase(body.sceneObject());
    ++impl_->bodiesVersion;
    // The list is in order of registration, so the earliest body left on the object becomes the
    // carrier.
    for (auto& other : impl_->bodies) {
        if (other->owner->sceneObject() == body.sceneObject()) {
            impl_->bodyByObject.emplace(body.sceneObject(), other.get());
            break;
        }
    }
}

}  // namespace Engine
