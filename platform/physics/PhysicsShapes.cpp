// Colliders' shapes in Bullet's terms and their place in the world: a static or trigger collider
// is an object of its own, a solid collider under a body a child of the body's compound.
#include <algorithm>
#include <cmath>
#include <string>

#include <btBulletDynamicsCommon.h>

#include "platform/log/LogConsole.h"
#include "platform/physics/BodyProxy.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ColliderProxy.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Transform.h"

namespace Engine {

using namespace PhysicsDetail;

namespace {

using BC = BulletConvert;

// Turns collider settings into Bullet shapes and keeps them placed in the world. SyncCollider
// drives this: unless UpToDate finds nothing changed, it finds the carrying body, walks the
// transform chain, rebuilds the shape if needed and places it with PoseOf. Static and trigger
// shapes enter through AddObject, while solid ones mark their body dirty and are gathered by
// RebuildCompound. Detach must run before a shape is freed or its carrier changes, because the
// world and the compound hold raw pointers. ColliderAt and CombineMaterials go the other way, from
// Bullet objects back to colliders.
bool SameShape(const Collider::Shape& a, const Collider::Shape& b) {
    return a.kind == b.kind && BC::Same(a.center, b.center) && BC::Same(a.size, b.size) &&
           a.radius == b.radius && a.height == b.height && a.direction == b.direction;
}

// The shape in Bullet's terms, scaled by the world scale; null with `error` set when it cannot be.
std::unique_ptr<btCollisionShape> BuildShape(const Collider::Shape& shape, const Vector3& lossyScale,
                                             std::string& error) {
    // Mirroring does not change the size of these symmetric shapes, so a scale of -2 builds the
    // same shape as 2. The sign still counts in PoseOf, where it moves the centre.
    const Vector3 scale(std::fabs(lossyScale.x), std::fabs(lossyScale.y), std::fabs(lossyScale.z));
    switch (shape.kind) {
        case Collider::Shape::Kind::Box: {
            const Vector3 half = Vector3::Scale(shape.size, scale) * 0.5f;
            if (!Finite(half) || !(half.x > 0 && half.y > 0 && half.z > 0)) {
                error = "box size must be positive and finite in every axis";
                return nullptr;
            }
            // Bullet takes half extents. With a smallest half extent of 0.05 the margin below
            // becomes 0.01; from 0.2 upwards the 0.04 cap holds.
            auto box = std::make_unique<btBoxShape>(BC::ToBt(half));
            // Bullet keeps the margin inside the box; a thin box needs a thinner margin.
            box->setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
            return box;
        }
        case Collider::Shape::Kind::Sphere: {
            // A sphere cannot stretch into an ellipsoid, so the largest axis decides: radius 0.5
            // under scale (1, 3, 2) becomes 1.5.
            const float radius = shape.radius * std::max({scale.x, scale.y, scale.z});
            if (!std::isfinite(radius) || !(radius > 0)) {
                error = "sphere radius must be positive and finite";
                return nullptr;
            }
            return std::make_unique<btSphereShape>(radius);
        }
        case Collider::Shape::Kind::Capsule: {
            if (shape.direction < 0 || shape.direction > 2) {
                error =
                    "capsule direction must be 0 (x), 1 (y) or 2 (z), got " + std::to_string(shape.direction);
                return nullptr;
            }
            const int axis = shape.direction;
            const float axisScale = scale[axis];
            // The modulo picks the two axes across the capsule: for axis 1 they are 2 and 0.
            const float acrossScale = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
            const float radius = shape.radius * acrossScale;
            const float height = shape.height * axisScale;
            if (!std::isfinite(radius) || !(radius > 0) || !std::isfinite(height) || height < 0) {
                error = "capsule radius must be positive and height not negative, both finite";
                return nullptr;
            }
            // Bullet's capsule height leaves out the caps. Height 2 with radius 0.5 gives a
            // cylinder of 1; height 0.8 would give -0.2 and is held at 0, which leaves a sphere.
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
    error = "unknown shape";
    return nullptr;
}

// User index 2 tells which proxy type the user pointer holds, so it must be checked before the
// cast. For a body, the wrapper's index selects the compound child; an index out of range falls
// back on the first child, and null makes the caller use its default material.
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

}  // namespace

namespace PhysicsDetail {

// A collider's own object ignores `childIndex`. A body needs an index within `children`, so -1
// gives null here, unlike in MaterialOf.
ColliderProxy* ColliderAt(const btCollisionObject* object, int childIndex) {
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
    static const PhysicMaterial fallback;
    const PhysicMaterial* a = MaterialOf(first);
    const PhysicMaterial* b = MaterialOf(second);
    a = a ? a : &fallback;
    b = b ? b : &fallback;
    // The fields can hold any value, so they are cleaned before averaging: a NaN counts as 0,
    // negative friction as 0, and bounciness stays within 0 to 1 so that a contact adds no energy.
    const auto friction = [](float f) { return std::isfinite(f) ? std::max(0.0f, f) : 0.0f; };
    const auto bounce = [](float r) { return std::isfinite(r) ? std::clamp(r, 0.0f, 1.0f) : 0.0f; };
    // Friction 0.6 against 0 gives 0.3, where a product would give 0.
    point.m_combinedFriction = 0.5f * (friction(a->friction) + friction(b->friction));
    point.m_combinedRestitution = 0.5f * (bounce(a->bounciness) + bounce(b->bounciness));
    return true;
}

}  // namespace PhysicsDetail

// Folds local poses upwards and leaves `stop` itself out, so the result is expressed in the space
// of `stop`; a null `stop` goes up to the root and gives world values. `stop` must be the
// transform or one of its ancestors, otherwise the walk also ends at the root.
PhysicsWorld::Impl::Chain PhysicsWorld::Impl::Walk(const Transform* transform, const Transform* stop) {
    Chain chain;
    if (transform == stop) {
        return chain;
    }
    chain = {transform->localPosition(), transform->localRotation(), transform->localScale()};
    for (const Transform* p = transform->parent(); p && p != stop; p = p->parent()) {
        // Identity parts are skipped (the same result): most of a chain only moves or is plain.
        chain.position = p->LocalToParentPoint(chain.position);
        if (!p->HasIdentityRotation()) {
            // The parent's rotation goes on the left because it applies after the child's.
            chain.rotation = p->localRotation() * chain.rotation;
        }
        if (!p->HasUnitScale()) {
            chain.scale = Vector3::Scale(p->localScale(), chain.scale);
        }
    }
    return chain;
}

btTransform PhysicsWorld::Impl::PoseOf(const Collider& collider, const Chain& world, const BodyProxy* body) {
    // The shape was built with the world scale, so its centre offset needs the same scale.
    const Vector3 center = Vector3::Scale(collider.center, world.scale);
    if (!body) {
        return BC::Pose(world.position + world.rotation * center, world.rotation);
    }
    const Transform* bodyTransform = body->owner->transform();
    const Chain relative = Walk(collider.transform(), bodyTransform);
    // The body's frame carries no scale: its own scale still applies to what lies below it. For a
    // collider on the body's own object that is the world chain already walked.
    const Vector3 bodyScale =
        collider.transform() == bodyTransform ? world.scale : Walk(bodyTransform, nullptr).scale;
    // With a body scale of 2, a child at local x 1 lies at x 2 in the body's frame. `center`
    // already carries the world scale and must not be multiplied again.
    return BC::Pose(Vector3::Scale(bodyScale, relative.position) + relative.rotation * center,
                    relative.rotation);
}

void PhysicsWorld::Impl::RemoveObject(ColliderProxy& collider) {
    if (collider.objectInWorld) {
        world.removeCollisionObject(collider.object.get());
        collider.objectInWorld = false;
    }
}

// Passing the collider as `leaving` matters because its body and shape are still set, so the
// rebuild would otherwise add it again. The body pointer is kept, and clearing `hasPose` makes the
// next sync place the collider afresh. A second call in a row changes nothing.
void PhysicsWorld::Impl::Detach(ColliderProxy& collider) {
    RemoveObject(collider);
    if (collider.body && collider.childIndex >= 0) {
        collider.body->compoundDirty = true;
        // The compound must not keep a shape that may be about to go.
        RebuildCompound(*collider.body, &collider);
    }
    collider.childIndex = -1;
    collider.hasPose = false;
}

// The object is created once and reused after later removals. Its user pointer refers to the
// proxy, so the proxy must keep its address while the object exists.
void PhysicsWorld::Impl::AddObject(ColliderProxy& collider) {
    if (!collider.object) {
        collider.object = std::make_unique<btCollisionObject>();
        collider.object->setUserPointer(&collider);
        collider.object->setUserIndex2(kColliderObject);
    }
    btCollisionObject& object = *collider.object;
    object.setCollisionShape(collider.shape.get());
    object.setUserIndex(collider.body ? collider.body->groupId : 0);
    int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    // A carried object is placed from its transform rather than by the solver, hence kinematic.
    flags |= collider.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (collider.builtTrigger) {
        // Overlaps are still detected, but the solver does not push anything apart.
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    }
    object.setCollisionFlags(flags);
    object.setWorldTransform(collider.pose);
    object.setInterpolationWorldTransform(collider.pose);
    if (collider.body) {
        world.addCollisionObject(&object, kKinematicGroup, kAllGroups);
    } else {
        // The exclusive or clears the static bit, so static colliders are not paired with one
        // another.
        world.addCollisionObject(&object, kStaticGroup, kAllGroups ^ kStaticGroup);
        // Static shapes count as asleep, so pairs of them with sleeping bodies are not re-tested.
        object.forceActivationState(ISLAND_SLEEPING);
    }
    collider.objectInWorld = true;
}

// Refills the compound from the collider list and applies the mass and kinematic settings. The
// body leaves the world first and is added again at the end, which also files it under the right
// group after a switch between kinematic and dynamic.
void PhysicsWorld::Impl::RebuildCompound(BodyProxy& body, const ColliderProxy* leaving) {
    btRigidBody& rigid = *body.body;
    if (body.inWorld) {
        world.removeRigidBody(&rigid);
        body.inWorld = false;
    }
    // Removing from the end leaves the indices of the remaining children unchanged.
    while (body.compound->getNumChildShapes() > 0) {
        body.compound->removeChildShapeByIndex(body.compound->getNumChildShapes() - 1);
    }
    body.children.clear();
    for (auto& collider : colliders) {
        if (collider.get() == leaving || collider->body != &body || !collider->shape ||
            collider->builtTrigger || !collider->hasPose) {
            continue;
        }
        // The index is taken before the child is added, so it equals the collider's position in
        // both the compound and `children`. ColliderAt and MaterialOf rely on the two staying in
        // step.
        collider->childIndex = body.compound->getNumChildShapes();
        body.compound->addChildShape(collider->pose, collider->shape.get());
        body.children.push_back(collider.get());
    }
    body.compound->recalculateLocalAabb();
    const bool hasShape = !body.children.empty();
    rigid.setCollisionShape(hasShape ? static_cast<btCollisionShape*>(body.compound.get())
                                     : body.emptyShape.get());

    int flags = rigid.getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (body.appliedKinematic) {
        rigid.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        // Zero mass keeps forces and contacts from moving the body, and the cleared velocities
        // drop any motion left from a dynamic phase.
        rigid.setMassProps(0, btVector3(0, 0, 0));
        rigid.setLinearVelocity(btVector3(0, 0, 0));
        rigid.setAngularVelocity(btVector3(0, 0, 0));
        rigid.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        rigid.setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        btVector3 inertia(0, 0, 0);
        if (hasShape) {
            body.compound->calculateLocalInertia(body.appliedMass, inertia);
        } else {
            // No shape to take it from: a solid ball of radius 0.5.
            const float moment = 0.1f * body.appliedMass;
            // A solid ball's moment is 0.4 * mass * radius squared, here 0.4 * 0.25 = 0.1 per unit
            // of mass.
            inertia.setValue(moment, moment, moment);
        }
        rigid.setMassProps(body.appliedMass, inertia);
        // Lifts the state a kinematic phase left behind, or the body could not fall asleep. It has
        // to be forced, as Bullet's plain setter does not leave this state.
        if (rigid.getActivationState() == DISABLE_DEACTIVATION) {
            rigid.forceActivationState(ACTIVE_TAG);
        }
    }
    rigid.updateInertiaTensor();
    const int group = body.appliedKinematic ? kKinematicGroup : kDynamicGroup;
    // Without a shape the mask is 0, so the body moves but meets nothing.
    world.addRigidBody(&rigid, group, hasShape ? kAllGroups : 0);
    // Must follow addRigidBody, which overwrites a dynamic body's gravity with the world's.
    rigid.setGravity(BC::ToBt(body.appliedGravityVector));
    body.inWorld = true;
    body.compoundDirty = false;
    body.massDirty = false;
}

bool PhysicsWorld::Impl::UpToDate(const ColliderProxy& proxy, const Collider& collider,
                                  const Collider::Shape& shape, std::uint64_t chainStamp) const {
    if (!proxy.built || !proxy.shape || !proxy.hasPose || proxy.syncedChainStamp != chainStamp ||
        proxy.syncedBodiesVersion != bodiesVersion || collider.isTrigger != proxy.builtTrigger ||
        !SameShape(shape, proxy.builtShape)) {
        return false;
    }
    // A solid carried collider has no object in the world; a negative child index means it still
    // waits for its body's rebuild.
    const bool inCompound = proxy.body && !proxy.builtTrigger;
    return inCompound ? proxy.childIndex >= 0 : proxy.objectInWorld;
}

// `transformsUnchanged` is the caller's promise that no transform has changed since the last sync;
// it saves asking for the chain stamp, and a wrong promise would leave a moved collider at its old
// pose.
void PhysicsWorld::Impl::SyncCollider(ColliderProxy& proxy, bool transformsUnchanged) {
    Collider& collider = *proxy.owner;
    const Collider::Shape shape = collider.shape();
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
    // The scale is baked into the shape, so a change of world scale needs a rebuild just as a
    // change of size does.
    if (!proxy.built || !SameShape(shape, proxy.builtShape) || !BC::Same(scale, proxy.builtScale)) {
        Detach(proxy);
        std::string error;
        proxy.shape = BuildShape(shape, scale, error);
        if (!proxy.shape) {
            LogConsole::Error(std::string("Collider on ") + Describe(collider) + ": " + error +
                              "; it is left out of the physics world");
        }
        // Set after a failed build too, so an unchanged zero size is neither built nor reported
        // again at the next sync.
        proxy.built = true;
        proxy.builtShape = shape;
        proxy.builtScale = scale;
        placementChanged = true;
    }
    if (placementChanged) {
        // Has to come before `body` is reassigned, because it rebuilds the compound of the old
        // carrier. After a shape rebuild the collider is already detached and this does nothing.
        Detach(proxy);
        proxy.body = carrier;
        proxy.builtTrigger = collider.isTrigger;
    }
    if (!proxy.shape) {
        return;
    }
    const bool inCompound = proxy.body && !proxy.builtTrigger;
    // A trigger under a body gets a world pose, since it is an object of its own and not a
    // compound child.
    const btTransform pose = PoseOf(collider, placement, inCompound ? proxy.body : nullptr);
    const bool moved = !proxy.hasPose || !BC::Same(pose, proxy.pose);
    proxy.pose = pose;
    proxy.hasPose = true;
    if (inCompound) {
        if (proxy.childIndex < 0) {
            // Marking the body instead of rebuilding at once lets several joining colliders share
            // one rebuild.
            proxy.body->compoundDirty = true;
        } else if (moved) {
            // The last argument refreshes the compound's bounds. The inertia depends on where the
            // children sit, so the mass is marked as well.
            proxy.body->compound->updateChildTransform(proxy.childIndex, pose, true);
            proxy.body->massDirty = true;
        }
        return;
    }
    if (!proxy.objectInWorld) {
        AddObject(proxy);
    } else if (moved) {
        proxy.object->setWorldTransform(pose);
        proxy.object->setInterpolationWorldTransform(pose);
        // Updates the broadphase bounds at once, so a ray cast before the next step finds the
        // object in its new place.
        world.updateSingleAabb(proxy.object.get());
    }
}

}  // namespace Engine
