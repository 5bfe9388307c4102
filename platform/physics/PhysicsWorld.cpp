/*
 * Simulates the engine's colliders and rigid bodies with Bullet. Components are registered through
 * proxies, and Sync compares their fields and transforms with what was applied last and rebuilds
 * only what differs. A step runs Sync, hands over the gathered forces, advances Bullet, writes the
 * poses back to the transforms and then sends trigger events from the change in overlaps. A ray
 * cast runs the same Sync first, but does not simulate. Components and proxies point at each other
 * from Add until Remove, so both sides have to be cleared together.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <utility>

#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <btBulletDynamicsCommon.h>

#include "platform/core/Time.h"
#include "platform/log/LogConsole.h"
#include "platform/physics/BodyProxy.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ColliderProxy.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

namespace Engine {

namespace {

using BC = BulletConvert;

// What a Bullet object's user pointer points at.
constexpr int kColliderObject = 1;
// Stored in user index 2. ColliderAt and MaterialOf cast the user pointer by this tag, so the tag
// and the pointer have to be set as a pair.
constexpr int kBodyObject = 2;

// Broadphase groups: static shapes never pair with each other; everything else pairs with all.
constexpr int kStaticGroup = btBroadphaseProxy::StaticFilter;
constexpr int kDynamicGroup = btBroadphaseProxy::DefaultFilter;
// Used for kinematic bodies and also for triggers carried by a body, whatever kind of body it is.
constexpr int kKinematicGroup = btBroadphaseProxy::KinematicFilter;
constexpr int kAllGroups = btBroadphaseProxy::AllFilter;

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool SameShape(const Collider::Shape& a, const Collider::Shape& b) {
    return a.kind == b.kind && BC::Same(a.center, b.center) && BC::Same(a.size, b.size) &&
           a.radius == b.radius && a.height == b.height && a.direction == b.direction;
}

// Names the component's object for log messages and copes with a component that has none.
std::string Describe(const Component& component) {
    const SceneObject* object = component.sceneObject();
    return "'" + (object ? object->name() : std::string("(detached)")) + "'";
}

// The shape in Bullet's terms, scaled by the world scale; null with `error` set when it cannot be.
std::unique_ptr<btCollisionShape> BuildShape(const Collider::Shape& shape, const Vector3& lossyScale,
                                             std::string& error) {
    // A mirroring scale counts by its size only, since the three shapes are symmetric about their
    // centre. The sign still matters for where the centre lies, which PoseOf works out from the
    // signed scale.
    const Vector3 scale(std::fabs(lossyScale.x), std::fabs(lossyScale.y), std::fabs(lossyScale.z));
    switch (shape.kind) {
        case Collider::Shape::Kind::Box: {
            const Vector3 half = Vector3::Scale(shape.size, scale) * 0.5f;
            // Written as !(x > 0) rather than x <= 0 so that NaN is turned down as well.
            if (!Finite(half) || !(half.x > 0 && half.y > 0 && half.z > 0)) {
                error = "box size must be positive and finite in every axis";
                return nullptr;
            }
            // Bullet takes half extents. A 2 x 0.2 x 2 box has halves 1, 0.1 and 1, so its margin
            // becomes min(0.04, 0.02) = 0.02; a unit cube gets min(0.04, 0.1) = 0.04.
            auto box = std::make_unique<btBoxShape>(BC::ToBt(half));
            // Bullet keeps the margin inside the box; a thin box needs a thinner margin.
            box->setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
            return box;
        }
        case Collider::Shape::Kind::Sphere: {
            // A sphere cannot be stretched, so the largest axis scale decides: radius 0.5 under a
            // scale of (1, 3, 2) becomes 1.5.
            const float radius = shape.radius * std::max({scale.x, scale.y, scale.z});
            if (!std::isfinite(radius) || !(radius > 0)) {
                error = "sphere radius must be positive and finite";
                return nullptr;
            }
            return std::make_unique<btSphereShape>(radius);
        }
        case Collider::Shape::Kind::Capsule: {
            // Has to come before `direction` is used as an index into the scale below.
            if (shape.direction < 0 || shape.direction > 2) {
                error =
                    "capsule direction must be 0 (x), 1 (y) or 2 (z), got " + std::to_string(shape.direction);
                return nullptr;
            }
            const int axis = shape.direction;
            const float axisScale = scale[axis];
            // The two remaining axes, wrapping round: for axis 2 they are 0 and 1.
            const float acrossScale = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
            const float radius = shape.radius * acrossScale;
            const float height = shape.height * axisScale;
            if (!std::isfinite(radius) || !(radius > 0) || !std::isfinite(height) || height < 0) {
                error = "capsule radius must be positive and height not negative, both finite";
                return nullptr;
            }
            // Bullet's capsule height is only the cylinder between the cap centres. Height 2 with
            // radius 0.5 leaves 1; height 0.5 with the same radius would leave -0.5 and is clamped
            // to 0, which makes a sphere.
            const float cylinder = std::max(0.0f, height - 2.0f * radius);
            if (axis == 0) {
                return std::make_unique<btCapsuleShapeX>(radius, cylinder);
            }
            if (axis == 2) {
                return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
            }
            return std::make_unique<btCapsuleShape>(radius, cylinder);
        }
    }
    // Reached only when `kind` holds a value outside the enumerators.
    error = "unknown shape";
    return nullptr;
}

// Bullet's own rule per second is v *= (1 - d)^t; this gives v /= (1 + drag t) per step of t.
float BulletDamping(float drag, float step) {
    if (!(drag > 0) || !(step > 0)) {
        return 0.0f;
    }
    // `kept` is the share of speed left after one second. Bullet raises it to the power of the
    // step, which gives back 1 / (1 + drag * step). With drag 1 and step 0.02, 1.02^-50 is about
    // 0.372, so the damping is 0.628 and one step keeps 0.372^0.02, about 0.98. The sum is done in
    // double because the exponent magnifies rounding errors.
    const double kept = std::pow(1.0 + static_cast<double>(drag) * step, -1.0 / step);
    return static_cast<float>(std::clamp(1.0 - kept, 0.0, 1.0));
}

// Finds the surface of one side of a contact. For a body the wrapper's index names the compound
// child, which matches the order of `children`; an index that names no child falls back to the
// first one. Null means that nothing is known, and the caller then uses the default material.
const PhysicMaterial* MaterialOf(const btCollisionObjectWrapper* wrapper) {
    const btCollisionObject* object = wrapper->getCollisionObject();
    if (object->getUserIndex2() == kColliderObject) {
        return &static_cast<const ColliderProxy*>(object->getUserPointer())->owner->material;
    }
    if (object->getUserIndex2() == kBodyObject) {
        const auto* body = static_cast<const BodyProxy*>(object->getUserPointer());
        const int index = wrapper->m_index;
        if (index >= 0 && index < static_cast<int>(body->children.size())) {
            return &body->children[static_cast<std::size_t>(index)]->owner->material;
        }
        if (!body->children.empty()) {
            return &body->children.front()->owner->material;
        }
    }
    return nullptr;
}

// The collider a Bullet object stands for; for a body, its compound child `childIndex`.
ColliderProxy* ColliderAt(const btCollisionObject* object, int childIndex) {
    // Unlike MaterialOf there is no fallback to the first child here: an unknown child gives null,
    // so a hit or trigger is not credited to the wrong collider.
    if (object->getUserIndex2() == kColliderObject) {
        return static_cast<ColliderProxy*>(object->getUserPointer());
    }
    if (object->getUserIndex2() == kBodyObject) {
        const auto* body = static_cast<const BodyProxy*>(object->getUserPointer());
        if (childIndex >= 0 && childIndex < static_cast<int>(body->children.size())) {
            return body->children[static_cast<std::size_t>(childIndex)];
        }
    }
    return nullptr;
}

// Contacts take the average of both surfaces' friction and bounciness (Bullet would multiply them,
// so one frictionless surface would make every contact with it frictionless).
bool CombineMaterials(btManifoldPoint& point, const btCollisionObjectWrapper* first, int, int,
                      const btCollisionObjectWrapper* second, int, int) {
    // Bullet calls this only where at least one object has CF_CUSTOM_MATERIAL_CALLBACK set, which
    // AddObject and RebuildCompound do. The materials are read straight from the components, so
    // there is no copy to keep up to date. Friction 0 against 0.6 gives 0.3.
    static const PhysicMaterial fallback;
    const PhysicMaterial* a = MaterialOf(first);
    const PhysicMaterial* b = MaterialOf(second);
    a = a ? a : &fallback;
    b = b ? b : &fallback;
    // The fields are free to hold anything, so each side is brought into range before averaging;
    // otherwise one NaN would reach the solver through the sum.
    const auto friction = [](float f) { return std::isfinite(f) ? std::max(0.0f, f) : 0.0f; };
    const auto bounce = [](float r) { return std::isfinite(r) ? std::clamp(r, 0.0f, 1.0f) : 0.0f; };
    point.m_combinedFriction = 0.5f * (friction(a->friction) + friction(b->friction));
    point.m_combinedRestitution = 0.5f * (bounce(a->bounciness) + bounce(b->bounciness));
    return true;
}

// Keeps a body and the triggers it carries apart (a die's face markers always overlap the die).
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        // An installed filter callback replaces Bullet's own group and mask test, so that test has
        // to be repeated here, in both directions.
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask)) {
            return false;
        }
        const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        // The user index is the body's group id, with 0 for static colliders. Ids are handed out
        // from 1, so two static objects do not look like parts of one body.
        return a->getUserIndex() == 0 || a->getUserIndex() != b->getUserIndex();
    }
};

// Two overlapping colliders, at least one of them a trigger. Identity and order rest on the
// serials alone, so a pair carried over from the last step matches the same pair found again. The
// references are tested before use, because a callback may destroy either collider.
struct TriggerPair {
    std::uint64_t first = 0;  // the lower serial
    std::uint64_t second = 0;
    Ref<Collider> a;
    Ref<Collider> b;
    // False for a pair carried over because both sides sleep; Step then sends no Stay for it, and
    // no Exit either.
    bool evaluated = true;

    bool operator<(const TriggerPair& o) const {
        return first != o.first ? first < o.first : second < o.second;
    }
    bool SameAs(const TriggerPair& o) const { return first == o.first && second == o.second; }
};

enum class TriggerEvent { Enter, Stay, Exit };

}  // namespace

struct PhysicsWorld::Impl {
    // Declared before the world so they outlive it: Bullet's world touches its objects and
    // broadphase while it is torn down.
    btDefaultCollisionConfiguration configuration;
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
    // Stays false until the first Sync, so the initial stamp of 0 is not taken for a recorded one.
    bool hasSyncedStamp = false;
    // Shared by bodies and colliders and not reused, so a smaller serial means enabled earlier.
    std::uint64_t nextSerial = 1;
    int nextGroupId = 1;
    // The pairs as of the last step, sorted by serials. The set operations in Step rely on that
    // order, and erasing single pairs keeps it.
    std::vector<TriggerPair> overlaps;
    // The length of the last step, handed to Sync by ray casts so that damping is not worked out
    // anew for another step length.
    float lastStep = 0.02f;

    // Runs while all members are still alive, so the objects leave the world before the proxies
    // that own them are freed.
    ~Impl() {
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

    BodyProxy* FindCarrier(const Collider& collider) const {
        // Compared by object, not looked up by type: this runs for every collider every step.
        for (const SceneObject* object = collider.sceneObject(); object; object = object->parent()) {
            if (const auto found = bodyByObject.find(object); found != bodyByObject.end()) {
                return found->second;
            }
        }
        return nullptr;
    }

    // The pose of `transform` in the frame of `stop` (an ancestor; the world when null), taken
    // from the local values alone so that an unchanged hierarchy gives bit-identical results.
    struct Chain {
        Vector3 position;
        Quaternion rotation = Quaternion::identity;
        Vector3 scale = Vector3::one;
    };
    static Chain Walk(const Transform* transform, const Transform* stop) {
        Chain chain;
        // A collider on the body's own object gets position zero and unit scale, so its centre
        // alone places it in the body.
        if (transform == stop) {
            return chain;
        }
        chain = {transform->localPosition(), transform->localRotation(), transform->localScale()};
        for (const Transform* p = transform->parent(); p && p != stop; p = p->parent()) {
            // Identity parts are skipped (the same result): most of a chain only moves or is plain.
            chain.position = p->LocalToParentPoint(chain.position);
            if (!p->HasIdentityRotation()) {
                // The parent's rotation goes on the left because the walk runs upwards and each
                // new one applies after those gathered so far.
                chain.rotation = p->localRotation() * chain.rotation;
            }
            if (!p->HasUnitScale()) {
                chain.scale = Vector3::Scale(p->localScale(), chain.scale);
            }
        }
        return chain;
    }

    // A standalone collider's pose in the world, or a compound child's in its body's frame.
    static btTransform PoseOf(const Collider& collider, const Chain& world, const BodyProxy* body) {
        // The centre is scaled by the full world scale, the same one the shape was built with.
        const Vector3 center = Vector3::Scale(collider.center, world.scale);
        if (!body) {
            return BC::Pose(world.position + world.rotation * center, world.rotation);
        }
        const Transform* bodyTransform = body->owner->transform();
        const Chain relative = Walk(collider.transform(), bodyTransform);
        // The body's frame carries no scale: its own scale still applies to what lies below it.
        const Vector3 bodyScale = Walk(bodyTransform, nullptr).scale;
        // The relative position is in the body's local units and Bullet's body frame has no scale,
        // so the body's scale is multiplied in. A child at local x = 3 under a body scaled by 2
        // sits at 6.
        return BC::Pose(Vector3::Scale(bodyScale, relative.position) + relative.rotation * center,
                        relative.rotation);
    }

    btTransform BodyPoseOf(const BodyProxy& body) const {
        const Transform* transform = body.owner->transform();
        return BC::Pose(transform->position(), transform->rotation());
    }

    // Leaves the Bullet object allocated, so AddObject can put the same one back later.
    void RemoveObject(ColliderProxy& collider) {
        if (collider.objectInWorld) {
            world.removeCollisionObject(collider.object.get());
            collider.objectInWorld = false;
        }
    }

    // Takes the collider out of wherever it is in the world.
    void Detach(ColliderProxy& collider) {
        // A collider is either an object of its own or a compound child; this handles the first
        // case and the block below the second. Calling Detach again on a detached collider changes
        // nothing.
        RemoveObject(collider);
        if (collider.body && collider.childIndex >= 0) {
            collider.body->compoundDirty = true;
            // The compound must not keep a shape that may be about to go.
            RebuildCompound(*collider.body, &collider);
        }
        // Without an index and a pose the collider fails UpToDate, so the next SyncCollider has to
        // place it from scratch.
        collider.childIndex = -1;
        collider.hasPose = false;
    }

    void AddObject(ColliderProxy& collider) {
        // Created once and reused. The user pointer stays valid because the proxy sits in its own
        // allocation, even when the vector of proxies grows.
        if (!collider.object) {
            collider.object = std::make_unique<btCollisionObject>();
            collider.object->setUserPointer(&collider);
            collider.object->setUserIndex2(kColliderObject);
        }
        btCollisionObject& object = *collider.object;
        object.setCollisionShape(collider.shape.get());
        object.setUserIndex(collider.body ? collider.body->groupId : 0);
        int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
        // With a body this is a carried trigger, since solid colliders go into the compound. It is
        // kinematic because SyncCollider places it; Bullet does not move it.
        flags |= collider.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
        if (collider.builtTrigger) {
            // Bullet still finds the contacts, which CurrentOverlaps reads, but does not push the
            // objects apart.
            flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        }
        object.setCollisionFlags(flags);
        object.setWorldTransform(collider.pose);
        object.setInterpolationWorldTransform(collider.pose);
        if (collider.body) {
            world.addCollisionObject(&object, kKinematicGroup, kAllGroups);
        } else {
            // The exclusive or clears the static bit from the mask, so static shapes do not pair
            // with each other.
            world.addCollisionObject(&object, kStaticGroup, kAllGroups ^ kStaticGroup);
            // Static shapes count as asleep, so pairs of them with sleeping bodies are not re-tested.
            object.forceActivationState(ISLAND_SLEEPING);
        }
        collider.objectInWorld = true;
    }

    // Rebuilds the body's compound from its solid colliders, its mass properties and its place in
    // the world. `leaving` is left out (it is being removed).
    void RebuildCompound(BodyProxy& body, const ColliderProxy* leaving = nullptr) {
        btRigidBody& rigid = *body.body;
        // Taken out before shape and mass change, because the group, the mask and the bounds are
        // set when the body is added again below.
        if (body.inWorld) {
            world.removeRigidBody(&rigid);
            body.inWorld = false;
        }
        while (body.compound->getNumChildShapes() > 0) {
            body.compound->removeChildShapeByIndex(body.compound->getNumChildShapes() - 1);
        }
        body.children.clear();
        for (auto& collider : colliders) {
            // A collider may already name this body without having a pose, for example right after
            // Detach; it is left out until SyncCollider has placed it. Triggers are left out
            // because they are objects of their own.
            if (collider.get() == leaving || collider->body != &body || !collider->shape ||
                collider->builtTrigger || !collider->hasPose) {
                continue;
            }
            // Index, compound child and entry in `children` have to be added together: ColliderAt
            // and MaterialOf use Bullet's child index directly as an index into `children`.
            collider->childIndex = body.compound->getNumChildShapes();
            body.compound->addChildShape(collider->pose, collider->shape.get());
            body.children.push_back(collider.get());
        }
        body.compound->recalculateLocalAabb();
        const bool hasShape = !body.children.empty();
        // A compound without children has no useful bounds, so the empty shape takes its place.
        rigid.setCollisionShape(hasShape ? static_cast<btCollisionShape*>(body.compound.get())
                                         : body.emptyShape.get());

        int flags = rigid.getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
        if (body.appliedKinematic) {
            rigid.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
            // Mass 0 keeps forces and impacts from moving the body; its motion comes from the
            // poses set in SyncBodyPose.
            rigid.setMassProps(0, btVector3(0, 0, 0));
            rigid.setLinearVelocity(btVector3(0, 0, 0));
            rigid.setAngularVelocity(btVector3(0, 0, 0));
            // A kinematic body is kept awake, and Step copies that state to its triggers, so their
            // overlaps go on being tested.
            rigid.forceActivationState(DISABLE_DEACTIVATION);
        } else {
            rigid.setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
            btVector3 inertia(0, 0, 0);
            if (hasShape) {
                body.compound->calculateLocalInertia(body.appliedMass, inertia);
            } else {
                // No shape to take it from: a solid ball of radius 0.5.
                const float moment = 0.1f * body.appliedMass;
                // A solid ball has 2/5 m r^2, and with r = 0.5 that is 0.4 * 0.25 = 0.1 times the
                // mass: mass 2 gives 0.2 about each axis.
                inertia.setValue(moment, moment, moment);
            }
            rigid.setMassProps(body.appliedMass, inertia);
            // Left over from a kinematic phase, this state would keep the body from ever falling
            // asleep. Bullet's setActivationState refuses to leave it, hence the forced change.
            if (rigid.getActivationState() == DISABLE_DEACTIVATION) {
                rigid.forceActivationState(ACTIVE_TAG);
            }
        }
        // setMassProps changes only the local inertia. ApplyForces reads the world tensor, so it
        // has to be brought up to date here.
        rigid.updateInertiaTensor();
        const int group = body.appliedKinematic ? kKinematicGroup : kDynamicGroup;
        // Without a shape the mask is 0, so the body pairs with nothing and just moves.
        world.addRigidBody(&rigid, group, hasShape ? kAllGroups : 0);
        // Bullet stores gravity as a force, mass times acceleration, so it is set again after the
        // mass.
        rigid.setGravity(BC::ToBt(body.appliedGravityVector));
        body.inWorld = true;
        body.compoundDirty = false;
        body.massDirty = false;
    }

    void ApplySettings(BodyProxy& body, const Vector3& gravity, float step) {
        const Rigidbody& settings = *body.owner;
        btRigidBody& rigid = *body.body;
        // Compared with the raw field and not with the applied mass. If 2 was applied and the
        // field becomes -1, that is logged when first seen and 2 stays in force; later syncs find
        // -1 unchanged and stay quiet.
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
            // Going to or from kinematic changes flags, mass and broadphase group, all of which
            // RebuildCompound sets at the end of Sync.
            body.massDirty = true;
            if (!body.appliedKinematic) {
                // From kinematic to simulated: start from rest where the transform is.
                rigid.setInterpolationWorldTransform(rigid.getWorldTransform());
                rigid.activate(true);
            }
        }
        // Gravity is set per body because Add switches the world's gravity off for it; this is how
        // useGravity and SetGravity take effect.
        const Vector3 wantedGravity = settings.useGravity ? gravity : Vector3::zero;
        if (!BC::Same(wantedGravity, body.appliedGravityVector)) {
            body.appliedGravityVector = wantedGravity;
            rigid.setGravity(BC::ToBt(wantedGravity));
            if (body.inWorld && !body.appliedKinematic) {
                // A sleeping body would otherwise stay where it is under the new gravity.
                rigid.activate(true);
            }
        }
        // The step length is part of the test because BulletDamping depends on it.
        if (settings.drag != body.appliedDrag || settings.angularDrag != body.appliedAngularDrag ||
            step != body.dampingStep) {
            if (!(settings.drag >= 0) || !(settings.angularDrag >= 0) || !std::isfinite(settings.drag) ||
                !std::isfinite(settings.angularDrag)) {
                // A new step length alone recomputes the damping, and this test keeps it from
                // repeating the message for a drag of, say, -1.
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
            // A threshold of 0.005 gives sqrt(0.01) = 0.1, used for both the linear and the
            // angular speed.
            const float threshold =
                std::isfinite(settings.sleepThreshold) ? std::max(0.0f, settings.sleepThreshold) : 0;
            // Energy per unit mass 0.5 v^2 below the threshold: a speed limit of sqrt(2 e).
            const float speed = std::sqrt(2.0f * threshold);
            rigid.setSleepingThresholds(speed, speed);
        }
    }

    // Moves the body to its transform when something else moved the transform.
    void SyncBodyPose(BodyProxy& body) {
        btRigidBody& rigid = *body.body;
        const Transform* transform = body.owner->transform();
        const bool moveAsked = body.hasMoveTarget || body.hasMoveRotation;
        // The stamp covers the whole chain, so a moved ancestor counts as well.
        const std::uint64_t stamp = transform->ChainStamp();
        if (!moveAsked && body.hasSyncedPose && body.syncedStamp == stamp) {
            return;  // the transform has not changed since the world last read or wrote it
        }
        Vector3 position = transform->position();
        Quaternion rotation = transform->rotation();
        // A requested move replaces only its own part: with a position target alone, the rotation
        // still comes from the transform.
        if (body.hasMoveTarget) {
            position = body.movePosition;
        }
        if (body.hasMoveRotation) {
            rotation = body.moveRotation;
        }
        if (body.hasSyncedPose && BC::Same(position, body.syncedPosition) &&
            BC::Same(rotation, body.syncedRotation)) {
            // The stamp changed but the pose did not, so the new stamp is noted and the next call
            // can leave early. With a move request the pose came from the request and not from the
            // transform, and 0 records that.
            body.syncedStamp = moveAsked ? 0 : stamp;
            return;
        }
        const btTransform pose = BC::Pose(position, rotation);
        // For a kinematic body the interpolation transform keeps the old pose, and Bullet works
        // out a velocity from the difference. That lets it push and carry what it touches. The
        // first placement has no old pose and counts as a teleport.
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
            // Bullet does not refresh the bounds of sleeping objects here, since the constructor
            // turns that off, so a body moved from outside needs it done now.
            world.updateSingleAabb(&rigid);
        }
        body.syncedPosition = position;
        body.syncedRotation = rotation;
        body.hasSyncedPose = true;
        body.syncedStamp = moveAsked ? 0 : stamp;
    }

    // True when nothing SyncCollider reads has changed since it last placed the collider: most
    // colliders (the board's) never move, and walking their chains every step is most of a step.
    bool UpToDate(const ColliderProxy& proxy, const Collider& collider, const Collider::Shape& shape,
                  std::uint64_t chainStamp) const {
        // A collider whose shape could not be built does not count as up to date and takes the
        // long path through SyncCollider, where the carrier is looked up again.
        if (!proxy.built || !proxy.shape || !proxy.hasPose || proxy.syncedChainStamp != chainStamp ||
            proxy.syncedBodiesVersion != bodiesVersion || collider.isTrigger != proxy.builtTrigger ||
            !SameShape(shape, proxy.builtShape)) {
            return false;
        }
        const bool inCompound = proxy.body && !proxy.builtTrigger;
        // Matching stamps are not enough: the collider also has to be where it belongs, in the
        // compound or in the world as its own object.
        return inCompound ? proxy.childIndex >= 0 : proxy.objectInWorld;
    }

    // `transformsUnchanged`: no transform has changed since the last Sync, so every chain stamp is
    // what that Sync recorded (the steps of one frame, while every body sleeps).
    void SyncCollider(ColliderProxy& proxy, bool transformsUnchanged) {
        Collider& collider = *proxy.owner;
        const Collider::Shape shape = collider.shape();
        // Reuses the recorded stamp to save asking the chain. A collider added since the last Sync
        // is not built yet, so UpToDate still turns it down.
        const std::uint64_t chainStamp =
            transformsUnchanged ? proxy.syncedChainStamp : collider.transform()->ChainStamp();
        if (UpToDate(proxy, collider, shape, chainStamp)) {
            return;
        }
        proxy.syncedChainStamp = chainStamp;
        proxy.syncedBodiesVersion = bodiesVersion;
        BodyProxy* carrier = FindCarrier(collider);
        const Chain placement = Walk(collider.transform(), nullptr);
        const Vector3& scale = placement.scale;
        bool placementChanged = carrier != proxy.body || collider.isTrigger != proxy.builtTrigger;
        if (!proxy.built || !SameShape(shape, proxy.builtShape) || !BC::Same(scale, proxy.builtScale)) {
            // Has to come before the next assignment to proxy.shape, which frees the old shape
            // while Bullet may still point at it.
            Detach(proxy);
            std::string error;
            proxy.shape = BuildShape(shape, scale, error);
            if (!proxy.shape) {
                LogConsole::Error(std::string("Collider on ") + Describe(collider) + ": " + error +
                                  "; it is left out of the physics world");
            }
            proxy.built = true;
            proxy.builtShape = shape;
            proxy.builtScale = scale;
            placementChanged = true;
        }
        if (placementChanged) {
            // Uses the old proxy.body, so it has to run before the new carrier is stored;
            // otherwise the old compound would keep the child. After a shape rebuild this second
            // call finds nothing left to do.
            Detach(proxy);
            proxy.body = carrier;
            proxy.builtTrigger = collider.isTrigger;
        }
        if (!proxy.shape) {
            return;
        }
        const bool inCompound = proxy.body && !proxy.builtTrigger;
        // A compound child's pose is relative to its body, so a moving body does not make its
        // solid colliders count as moved. Static shapes and triggers use world poses.
        const btTransform pose = PoseOf(collider, placement, inCompound ? proxy.body : nullptr);
        const bool moved = !proxy.hasPose || !BC::Same(pose, proxy.pose);
        proxy.pose = pose;
        proxy.hasPose = true;
        if (inCompound) {
            // Only marks the compound, so several new colliders on one body cost a single rebuild
            // at the end of Sync.
            if (proxy.childIndex < 0) {
                proxy.body->compoundDirty = true;
            } else if (moved) {
                proxy.body->compound->updateChildTransform(proxy.childIndex, pose, true);
                // The mass distribution changed with the child, so the inertia has to be worked
                // out again.
                proxy.body->massDirty = true;
            }
            return;
        }
        if (!proxy.objectInWorld) {
            AddObject(proxy);
        } else if (moved) {
            proxy.object->setWorldTransform(pose);
            proxy.object->setInterpolationWorldTransform(pose);
            world.updateSingleAabb(proxy.object.get());
        }
    }

    // The order matters. Settings come before poses because SyncBodyPose reads the applied
    // kinematic flag, and colliders follow with the current carriers. Rebuilding comes last, when
    // all colliders have reported their changes.
    void Sync(const Vector3& gravity, float step) {
        for (auto& body : bodies) {
            ApplySettings(*body, gravity, step);
            SyncBodyPose(*body);
        }
        const bool transformsUnchanged = hasSyncedStamp && Transform::LatestChangeStamp() == stampAfterSync;
        for (auto& collider : colliders) {
            SyncCollider(*collider, transformsUnchanged);
        }
        for (auto& body : bodies) {
            if (body->compoundDirty || body->massDirty || !body->inWorld) {
                RebuildCompound(*body);
            }
        }
        // Any transform written after this point, by WriteBack or by game code, gives a newer
        // stamp and makes the next Sync ask the chains again.
        stampAfterSync = Transform::LatestChangeStamp();
        hasSyncedStamp = true;
    }

    void ApplyForces(BodyProxy& body) {
        btRigidBody& rigid = *body.body;
        // Tested first so that adding a zero force does not wake a sleeping body.
        const bool any =
            !BC::Same(body.force, Vector3::zero) || !BC::Same(body.torque, Vector3::zero) ||
            !BC::Same(body.acceleration, Vector3::zero) ||
            !BC::Same(body.angularAcceleration, Vector3::zero) || !BC::Same(body.impulse, Vector3::zero) ||
            !BC::Same(body.angularImpulse, Vector3::zero) || !BC::Same(body.velocityChange, Vector3::zero) ||
            !BC::Same(body.angularVelocityChange, Vector3::zero);
        if (any && !body.appliedKinematic) {
            rigid.activate(true);
            // Bullet takes only forces, so an acceleration is multiplied by the mass: 3 m/s^2 on
            // mass 2 adds 6 N. stepSimulation integrates the force over the step, while the
            // impulse below changes the velocity at once.
            rigid.applyCentralForce(BC::ToBt(body.force + body.acceleration * body.appliedMass));
            rigid.applyCentralImpulse(BC::ToBt(body.impulse));
            rigid.setLinearVelocity(rigid.getLinearVelocity() + BC::ToBt(body.velocityChange));
            btVector3 torque = BC::ToBt(body.torque);
            const btMatrix3x3& inverseInertia = rigid.getInvInertiaTensorWorld();
            // Torque is inertia times angular acceleration, and Bullet keeps the inverse inertia,
            // so it is inverted back. A zero determinant cannot be inverted, and the angular
            // acceleration is then left out.
            if (inverseInertia.determinant() != 0) {
                torque += inverseInertia.inverse() * BC::ToBt(body.angularAcceleration);
            }
            rigid.applyTorque(torque);
            rigid.applyTorqueImpulse(BC::ToBt(body.angularImpulse));
            rigid.setAngularVelocity(rigid.getAngularVelocity() + BC::ToBt(body.angularVelocityChange));
        }
        // Cleared for kinematic bodies too, so requests made meanwhile do not pile up and fire
        // when the body becomes simulated.
        body.force = body.torque = body.acceleration = body.angularAcceleration = Vector3::zero;
        body.impulse = body.angularImpulse = body.velocityChange = body.angularVelocityChange = Vector3::zero;
    }

    void WriteBack(BodyProxy& body) {
        btRigidBody& rigid = *body.body;
        Transform* transform = body.owner->transform();
        const bool moveTarget = body.hasMoveTarget || body.hasMoveRotation;
        // A move request lasts one step. It is read into `moveTarget` first, because the tests
        // below still need it.
        body.hasMoveTarget = body.hasMoveRotation = false;
        if (body.appliedKinematic) {
            // Without a request the transform leads a kinematic body, so there is nothing to write
            // back.
            if (!moveTarget) {
                return;
            }
        } else {
            const float limit = body.owner->maxAngularVelocity;
            const btVector3 spin = rigid.getAngularVelocity();
            // With a limit of 7 and a spin of 14 the velocity is halved and keeps its axis. The
            // test implies a spin above zero, so the division is defined. The turn already made in
            // this step stays, and the limit acts on the next one.
            if (std::isfinite(limit) && limit >= 0 && spin.length2() > limit * limit) {
                rigid.setAngularVelocity(spin * (limit / spin.length()));
            }
            // Leaving a sleeping body's transform untouched keeps its stamp, which lets the next
            // Sync skip the body and what hangs from it.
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
        // Read after the write, so the world's own change is not taken for a move from outside.
        body.syncedStamp = transform->ChainStamp();
    }

    static TriggerPair MakePair(ColliderProxy* x, ColliderProxy* y) {
        // The lower serial goes first, so the same two colliders give the same pair whichever way
        // round Bullet reports them.
        if (y->serial < x->serial) {
            std::swap(x, y);
        }
        return TriggerPair{x->serial, y->serial, Ref<Collider>(x->owner), Ref<Collider>(y->owner), true};
    }

    std::vector<TriggerPair> CurrentOverlaps() {
        std::vector<TriggerPair> found;
        const int manifolds = dispatcher.getNumManifolds();
        for (int i = 0; i < manifolds; ++i) {
            btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
            const btCollisionObject* first = manifold->getBody0();
            const btCollisionObject* second = manifold->getBody1();
            if (!first->isActive() && !second->isActive()) {
                continue;  // not tested this step; the pairs carried over below stand for it
            }
            for (int c = 0; c < manifold->getNumContacts(); ++c) {
                const btManifoldPoint& point = manifold->getContactPoint(c);
                // Bullet keeps contact points for shapes that are near but still apart; a positive
                // distance is such a gap.
                if (point.getDistance() > 0) {
                    continue;
                }
                ColliderProxy* a = ColliderAt(first, point.m_index0);
                ColliderProxy* b = ColliderAt(second, point.m_index1);
                // Ordinary solid contacts are dropped here, as are pairs in which neither side is
                // carried by a body.
                if (!a || !b || !(a->builtTrigger || b->builtTrigger) || !(a->body || b->body)) {
                    continue;
                }
                found.push_back(MakePair(a, b));
            }
        }
        // Pairs whose objects both sleep (or are static) were not looked at: they still overlap.
        for (const TriggerPair& pair : overlaps) {
            if (!pair.a || !pair.b) {
                continue;
            }
            const ColliderProxy* a = pair.a->proxy_;
            const ColliderProxy* b = pair.b->proxy_;
            // The proxies are tested because a live but disabled collider has none.
            if (a && b && IsAsleep(*a) && IsAsleep(*b)) {
                TriggerPair carried = pair;
                carried.evaluated = false;
                found.push_back(carried);
            }
        }
        // A manifold can hold several contacts for one pair, and sorting puts them side by side
        // for unique. The set operations in Step need the sorted order as well.
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end(),
                                [](const TriggerPair& x, const TriggerPair& y) { return x.SameAs(y); }),
                    found.end());
        return found;
    }

    static bool IsAsleep(const ColliderProxy& proxy) {
        // A compound child has no object in the world and takes its body's state. A collider in
        // neither place counts as awake, so its pairs are not carried over.
        if (proxy.objectInWorld) {
            return !proxy.object->isActive();
        }
        return proxy.body && !proxy.body->body->isActive();
    }

    // Every behaviour of the collider's object and, when a body carries it from above, of the
    // body's object: both hear about the trigger.
    static std::vector<Ref<Behaviour>> Listeners(const Collider& collider) {
        // Collected before any callback runs and held as references, so callbacks may add or
        // destroy behaviours without upsetting the loop in Notify.
        std::vector<Ref<Behaviour>> listeners;
        const SceneObject* object = collider.sceneObject();
        if (!object) {
            return listeners;
        }
        for (Behaviour* behaviour : object->GetComponents<Behaviour>()) {
            listeners.emplace_back(behaviour);
        }
        if (const Rigidbody* body = collider.attachedRigidbody(); body && body->sceneObject() != object) {
            for (Behaviour* behaviour : body->sceneObject()->GetComponents<Behaviour>()) {
                listeners.emplace_back(behaviour);
            }
        }
        return listeners;
    }

    static void Notify(TriggerEvent event, const Collider& receiver, Collider* other) {
        for (const Ref<Behaviour>& listener : Listeners(receiver)) {
            Behaviour* behaviour = listener.get();
            // Checked again before each call, since the listener before may have destroyed or
            // deactivated either side. Only the object's active state is asked for, so disabled
            // behaviours are called too.
            if (!behaviour || !other->IsAlive() || !behaviour->sceneObject() ||
                !behaviour->sceneObject()->activeInHierarchy()) {
                continue;
            }
            // An exception ends only this one callback; the other listeners and the remaining
            // events still run.
            try {
                switch (event) {
                    case TriggerEvent::Enter:
                        behaviour->OnTriggerEnter(other);
                        break;
                    case TriggerEvent::Stay:
                        behaviour->OnTriggerStay(other);
                        break;
                    case TriggerEvent::Exit:
                        behaviour->OnTriggerExit(other);
                        break;
                }
            } catch (const std::exception& error) {
                LogConsole::Error("Exception in a trigger callback on " + Describe(*behaviour) + ": " +
                                  error.what());
            } catch (...) {
                LogConsole::Error("Exception in a trigger callback on " + Describe(*behaviour));
            }
        }
    }
};

// PhysicsWorld -----------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Runtime& runtime) : impl_(std::make_unique<Impl>()), runtime_(runtime) {
    // Bullet keeps these two as process-wide settings; every world of the engine wants the same.
    gDeactivationTime = kSleepDelay;
    gContactAddedCallback = &CombineMaterials;
    impl_->world.setGravity(BulletConvert::ToBt(gravity_));
    // The filter belongs to Impl and is declared before the world, so it outlives the pair cache
    // that points at it.
    impl_->world.getPairCache()->setOverlapFilterCallback(&impl_->pairFilter);
    // Only awake bodies move on their own; everything moved from outside has its bounds updated
    // where it is moved (SyncBodyPose, SyncCollider).
    impl_->world.setForceUpdateAllAabbs(false);
    system_ = runtime_.AddSystem(FramePhase::FixedStep, [this] { Step(Time::fixedDeltaTime()); });
}

PhysicsWorld::~PhysicsWorld() {
    // The registered function captures `this`, so it has to go before the rest is torn down.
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
    // Bodies take the new value in ApplySettings at the next sync, which also wakes simulated
    // bodies whose gravity changes.
    gravity_ = gravity;
    impl_->world.setGravity(BulletConvert::ToBt(gravity));
}

void PhysicsWorld::SyncTransforms() {
    // Brings the world up to date without simulating, so gathered forces stay in place for the
    // next step.
    impl_->Sync(gravity_, impl_->lastStep);
}

void PhysicsWorld::Step(float seconds) {
    if (!std::isfinite(seconds) || !(seconds > 0)) {
        LogConsole::Error("Physics: a step must be positive and finite, got " + std::to_string(seconds));
        return;
    }
    Impl& impl = *impl_;
    impl.lastStep = seconds;
    // Has to come before the forces: it settles mass, inertia and kinematic state, which
    // ApplyForces uses.
    impl.Sync(gravity_, seconds);
    for (auto& body : impl.bodies) {
        impl.ApplyForces(*body);
    }
    // Triggers carried by a body sleep and wake with it, so a resting die's markers cost nothing.
    for (auto& collider : impl.colliders) {
        if (collider->objectInWorld && collider->body) {
            const bool awake = collider->body->body->isActive();
            if (awake != collider->object->isActive()) {
                collider->object->forceActivationState(awake ? ACTIVE_TAG : ISLAND_SLEEPING);
            }
        }
    }
    // With zero sub-steps Bullet advances once by exactly `seconds`, without splitting or
    // interpolating.
    impl.world.stepSimulation(seconds, 0, seconds);
    ++stepCount_;
    for (auto& body : impl.bodies) {
        // Done before the trigger callbacks, so they see the transforms of the finished step.
        impl.WriteBack(*body);
    }

    // Still reads the previous overlaps to carry sleeping pairs over, so impl.overlaps may be
    // replaced only further down.
    std::vector<TriggerPair> current = impl.CurrentOverlaps();
    std::vector<std::pair<TriggerEvent, TriggerPair>> events;
    {
        std::vector<TriggerPair> exits;
        // Both lists are sorted by serials. With (1,2), (3,4) before and (3,4), (5,6) now, (1,2)
        // exits, (5,6) enters and (3,4) stays. Events go out in that order of kinds.
        std::set_difference(impl.overlaps.begin(), impl.overlaps.end(), current.begin(), current.end(),
                            std::back_inserter(exits));
        for (auto& pair : exits) {
            events.emplace_back(TriggerEvent::Exit, pair);
        }
        std::vector<TriggerPair> enters;
        std::set_difference(current.begin(), current.end(), impl.overlaps.begin(), impl.overlaps.end(),
                            std::back_inserter(enters));
        for (auto& pair : enters) {
            events.emplace_back(TriggerEvent::Enter, pair);
        }
        std::vector<TriggerPair> stays;
        // set_intersection copies from its first range, so `current` has to come first for the
        // pairs to carry this step's `evaluated` flag.
        std::set_intersection(current.begin(), current.end(), impl.overlaps.begin(), impl.overlaps.end(),
                              std::back_inserter(stays));
        for (auto& pair : stays) {
            if (pair.evaluated) {
                events.emplace_back(TriggerEvent::Stay, pair);
            }
        }
    }
    // Stored before the callbacks run: one that disables a collider makes Remove erase its pairs
    // from this list, and a later assignment would bring them back. The events are a separate
    // copy, so the loop is not disturbed.
    impl.overlaps = std::move(current);
    for (auto& [event, pair] : events) {
        Collider* a = pair.a.get();
        Collider* b = pair.b.get();
        if (!a || !b) {
            continue;
        }
        Impl::Notify(event, *a, b);
        // Asked again because the first round of callbacks may have destroyed either collider.
        if (pair.a && pair.b) {
            Impl::Notify(event, *b, a);
        }
    }
}

void PhysicsWorld::Add(Collider& collider) {
    // Only registers the collider; its shape is built and placed by the next Sync.
    auto proxy = std::make_unique<ColliderProxy>();
    proxy->owner = &collider;
    proxy->serial = impl_->nextSerial++;
    collider.proxy_ = proxy.get();
    impl_->colliders.push_back(std::move(proxy));
}

void PhysicsWorld::Remove(Collider& collider) {
    ColliderProxy* proxy = collider.proxy_;
    if (!proxy) {
        return;
    }
    // Bullet and the compound have to let go of the shape and the object before erasing the proxy
    // frees them.
    impl_->Detach(*proxy);
    const std::uint64_t serial = proxy->serial;
    // Forgetting the pairs here is what ends the overlaps without an Exit event.
    std::erase_if(impl_->overlaps, [serial](const TriggerPair& pair) {
        return pair.first == serial || pair.second == serial;
    });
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
    // No motion state is passed, so poses go in through SyncBodyPose and out through WriteBack.
    // Mass and inertia are placeholders until the first rebuild.
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, proxy->emptyShape.get(),
                                                  btVector3(0.1f, 0.1f, 0.1f));
    proxy->body = std::make_unique<btRigidBody>(info);
    btRigidBody& rigid = *proxy->body;
    rigid.setUserPointer(proxy.get());
    rigid.setUserIndex(proxy->groupId);
    rigid.setUserIndex2(kBodyObject);
    // Keeps Bullet from putting the world's gravity on the body when it is added, which would
    // override useGravity.
    rigid.setFlags(rigid.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    const btTransform pose = impl_->BodyPoseOf(*proxy);
    rigid.setWorldTransform(pose);
    rigid.setInterpolationWorldTransform(pose);
    // Recorded as already synced, so the first Sync does not take the starting pose for a move.
    proxy->syncedPosition = body.transform()->position();
    proxy->syncedRotation = body.transform()->rotation();
    proxy->hasSyncedPose = true;
    proxy->syncedStamp = body.transform()->ChainStamp();
    proxy->appliedKinematic = body.isKinematic;
    proxy->lastMassField = std::nanf("");  // checked at the first step
    // NaN equals nothing, itself included, so the first ApplySettings is sure to see a difference
    // and set the gravity.
    proxy->appliedGravityVector = Vector3(std::nanf(""), 0, 0);
    body.proxy_ = proxy.get();
    // emplace does not replace an entry, so the body enabled first keeps the object when a second
    // one appears.
    impl_->bodyByObject.emplace(body.sceneObject(), proxy.get());
    // Makes the colliders look for their carrier again, since the new body may lie nearer than the
    // old one.
    ++impl_->bodiesVersion;
    impl_->bodies.push_back(std::move(proxy));
}

void PhysicsWorld::Remove(Rigidbody& body) {
    BodyProxy* proxy = body.proxy_;
    if (!proxy) {
        return;
    }
    for (auto& collider : impl_->colliders) {
        if (collider->body == proxy) {
            // Takes out carried triggers, which are objects of their own. Solid colliders leave
            // with the body, because the compound goes as a whole.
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
    for (auto& other : impl_->bodies) {
        // The list keeps the order of enabling, so the first match is the earliest of the bodies
        // left on the object.
        if (other->owner->sceneObject() == body.sceneObject()) {
            impl_->bodyByObject.emplace(body.sceneObject(), other.get());
            break;
        }
    }
}

bool PhysicsWorld::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
    std::vector<RaycastHit> hits = RaycastAll(ray, maxDistance, layerMask);
    if (hits.empty()) {
        return false;
    }
    // The list is sorted by distance, so its front is the nearest. On a miss `hit` stays as the
    // caller passed it.
    hit = hits.front();
    return true;
}

namespace {

// Collects every hit along the ray that passes the layer mask, including several on one collider;
// RaycastAll sorts and thins them out afterwards.
struct AllHits : btCollisionWorld::RayResultCallback {
    struct Found {
        ColliderProxy* collider;
        // Position along the cast segment, 0 at the origin and 1 at the end.
        float fraction;
        btVector3 normal;
    };
    int layerMask;
    std::vector<Found> found;

    explicit AllHits(int layerMask) : layerMask(layerMask) {}

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override;
};

}  // namespace

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Ray& ray, float maxDistance, int layerMask) {
    std::vector<RaycastHit> hits;
    const Vector3 direction = ray.direction();
    // The distances below count on a direction of unit length; 0.5 lies between its squared length
    // of 1 and the 0 of a missing direction.
    if (!Finite(ray.origin()) || !Finite(direction) || direction.sqrMagnitude() < 0.5f) {
        LogConsole::Error("Physics: a ray cast needs a finite origin and a non-zero, finite direction");
        return hits;
    }
    if (std::isnan(maxDistance)) {
        LogConsole::Error("Physics: a ray cast's distance must be a number");
        return hits;
    }
    // A zero or negative distance is no error and finds nothing; infinity passes and is cut down
    // below.
    if (!(maxDistance > 0)) {
        return hits;
    }
    SyncTransforms();
    Impl& impl = *impl_;
    if (impl.world.getNumCollisionObjects() == 0) {
        return hits;
    }
    // Bullet wants an end point: go no further than the far side of everything in the world, so
    // an endless ray keeps its precision.
    btVector3 low;
    btVector3 high;
    impl.broadphase.getBroadphaseAabb(low, high);
    const btVector3 origin = BulletConvert::ToBt(ray.origin());
    // Distance to the centre of the bounds, plus half their diagonal, plus 1 to spare. An origin
    // 10 from the centre of bounds with diagonal 6 gives 10 + 3 + 1 = 14, so an infinite ray is
    // cast over 14 units.
    const float reach = (origin - (low + high) * 0.5f).length() + (high - low).length() * 0.5f + 1.0f;
    const float length = std::min(maxDistance, reach);
    const btVector3 end = origin + BulletConvert::ToBt(direction) * length;

    AllHits callback(layerMask);
    impl.world.rayTest(origin, end, callback);

    // One hit per collider, its nearest.
    std::sort(callback.found.begin(), callback.found.end(), [](const auto& x, const auto& y) {
        // Equal fractions fall back to the serial, so ties follow the order of enabling and not
        // that of Bullet's search.
        return x.fraction != y.fraction ? x.fraction < y.fraction : x.collider->serial < y.collider->serial;
    });
    std::vector<std::uint64_t> seen;
    for (const auto& found : callback.found) {
        // The hits are sorted by now, so the first one met for a collider is its nearest and the
        // rest can be skipped.
        if (std::find(seen.begin(), seen.end(), found.collider->serial) != seen.end()) {
            continue;
        }
        seen.push_back(found.collider->serial);
        RaycastHit hit;
        // The fraction refers to the shortened ray: 0.25 of 14 units is a distance of 3.5.
        hit.distance = found.fraction * length;
        hit.point = ray.origin() + direction * hit.distance;
        hit.normal =
            BulletConvert::FromBt(found.normal.length2() > 0 ? found.normal.normalized() : found.normal);
        hit.collider = Ref<Collider>(found.collider->owner);
        hits.push_back(hit);
    }
    return hits;
}

btScalar AllHits::addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) {
    // For a compound Bullet puts the child index into m_triangleIndex. For a standalone collider
    // the value does not matter, as ColliderAt goes by the user pointer.
    const int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
    ColliderProxy* collider = ColliderAt(result.m_collisionObject, child);
    if (!collider) {
        return m_closestHitFraction;
    }
    const SceneObject* object = collider->owner->sceneObject();
    const int layer = object ? object->layer() : 0;
    // The range test comes first because shifting by a negative amount or by 32 and more is
    // undefined. With the default mask, bit 2 is clear and layer 2 is skipped.
    if (layer < 0 || layer > 31 || !((static_cast<unsigned>(layerMask) >> layer) & 1u)) {
        return m_closestHitFraction;
    }
    btVector3 normal = result.m_hitNormalLocal;
    if (!normalInWorldSpace) {
        // Only the rotation is applied, since a normal is a direction and must not be shifted by
        // the object's position.
        normal = result.m_collisionObject->getWorldTransform().getBasis() * normal;
    }
    found.push_back({collider, result.m_hitFraction, normal});
    // Keep the whole ray: every hit is wanted.
    m_collisionObject = result.m_collisionObject;
    // Returned unchanged, so Bullet does not shorten the ray to this hit and goes on to report
    // those behind it.
    return m_closestHitFraction;
}

}  // namespace Engine
