/*
 * Connects collider components to the physics world and turns the fields of the concrete colliders
 * into one common shape description. Enabling registers a collider and disabling takes it out
 * again. shape() copies the current fields on each call, which lets the world compare them with
 * what it built last.
 */
#include "platform/physics/Collider.h"

#include "platform/physics/BodyProxy.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/ColliderProxy.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/reflect/Reflect.h"

ENGINE_REFLECT_DEFINE(Engine::Collider);
ENGINE_REFLECT_DEFINE(Engine::BoxCollider);
ENGINE_REFLECT_DEFINE(Engine::SphereCollider);
ENGINE_REFLECT_DEFINE(Engine::CapsuleCollider);

namespace Engine {

Rigidbody* Collider::attachedRigidbody() const {
    // A proxy whose shape could not be built may still know its carrier, so the shape is tested as
    // well.
    if (!proxy_ || !proxy_->body || !proxy_->shape) {
        return nullptr;
    }
    return proxy_->body->owner;
}

void Collider::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::Current()) {
        world->Add(*this);
    }
}

void Collider::OnDisable() {
    // Tested before Current(), which logs an error when no engine runs; a destroyed world has
    // already set proxy_ to null.
    if (proxy_) {
        if (PhysicsWorld* world = PhysicsWorld::Current()) {
            world->Remove(*this);
        }
    }
}

Collider::Shape BoxCollider::shape() const {
    Shape result;
    result.kind = Shape::Kind::Box;
    result.center = center;
    result.size = size;
    return result;
}

Collider::Shape SphereCollider::shape() const {
    Shape result;
    result.kind = Shape::Kind::Sphere;
    result.center = center;
    result.radius = radius;
    return result;
}

Collider::Shape CapsuleCollider::shape() const {
    Shape result;
    result.kind = Shape::Kind::Capsule;
    result.center = center;
    result.radius = radius;
    result.height = height;
    result.direction = direction;
    return result;
}

}  // namespace Engine
