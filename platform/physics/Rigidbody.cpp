/*
 * Passes a component's calls to its Bullet body through proxy_, which is null while the component
 * has no body in the physics world. Velocities, Sleep and WakeUp act on the Bullet body at once,
 * while forces, torques and move targets are only stored in the proxy for the world to use in its
 * next step. Without a proxy the changing calls do nothing, velocities read as zero and the pose
 * comes from the transform. Vectors from callers pass through Accept before they are used or
 * stored.
 */
#include "platform/physics/Rigidbody.h"

#include <cmath>

#include "platform/log/LogConsole.h"
#include "platform/physics/BodyProxy.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/reflect/Reflect.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

ENGINE_REFLECT_DEFINE(Engine::Rigidbody);

namespace Engine {

namespace {

using BC = BulletConvert;

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Non-finite input would poison the whole simulation island; it is refused.
bool Accept(const Rigidbody& body, const Vector3& value, const char* what) {
    if (Finite(value)) {
        return true;
    }
    const SceneObject* object = body.sceneObject();
    LogConsole::Error(std::string("Rigidbody on '") + (object ? object->name() : "(detached)") +
                      "': " + what + " must be finite; ignored");
    return false;
}

}  // namespace

void Rigidbody::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::Current()) {
        world->Add(*this);
    }
}

void Rigidbody::OnDisable() {
    // Current() logs an error when no engine runs, so testing proxy_ first lets a component that
    // has no body leave without a log entry.
    if (proxy_) {
        if (PhysicsWorld* world = PhysicsWorld::Current()) {
            world->Remove(*this);
        }
    }
}

Vector3 Rigidbody::velocity() const {
    return proxy_ ? BC::FromBt(proxy_->body->getLinearVelocity()) : Vector3::zero;
}

void Rigidbody::SetVelocity(const Vector3& velocity) {
    // The proxy test comes first because appliedKinematic is read through it, and so that a
    // component without a body logs nothing. The test uses the proxy's flag, not the isKinematic
    // field, so a change to the field alone does not alter the outcome here.
    if (!proxy_ || !Accept(*this, velocity, "velocity") || proxy_->appliedKinematic) {
        return;
    }
    proxy_->body->setLinearVelocity(BC::ToBt(velocity));
    // Setting a velocity does not wake a Bullet body; without this a sleeping one would hold the
    // new velocity but stay where it is.
    proxy_->body->activate(true);
}

Vector3 Rigidbody::angularVelocity() const {
    return proxy_ ? BC::FromBt(proxy_->body->getAngularVelocity()) : Vector3::zero;
}

void Rigidbody::SetAngularVelocity(const Vector3& angularVelocity) {
    if (!proxy_ || !Accept(*this, angularVelocity, "angular velocity") || proxy_->appliedKinematic) {
        return;
    }
    proxy_->body->setAngularVelocity(BC::ToBt(angularVelocity));
    proxy_->body->activate(true);
}

Vector3 Rigidbody::position() const {
    if (!proxy_) {
        return transform()->position();
    }
    // Read from the body, not the transform, so a transform moved since the last sync does not
    // show here yet.
    return BC::FromBt(proxy_->body->getWorldTransform().getOrigin());
}

Quaternion Rigidbody::rotation() const {
    if (!proxy_) {
        return transform()->rotation();
    }
    return BC::FromBt(proxy_->body->getWorldTransform().getRotation());
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (!proxy_ || !Accept(*this, force, "force")) {
        return;
    }
    // Each mode has its own sum, so calls between steps add up and the mass is not needed here:
    // from zero, forces (0, 10, 0) and (0, 5, 0) leave (0, 15, 0) in force.
    switch (mode) {
        case ForceMode::Force:
            proxy_->force += force;
            break;
        case ForceMode::Acceleration:
            proxy_->acceleration += force;
            break;
        case ForceMode::Impulse:
            proxy_->impulse += force;
            break;
        case ForceMode::VelocityChange:
            proxy_->velocityChange += force;
            break;
    }
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (!proxy_ || !Accept(*this, torque, "torque")) {
        return;
    }
    switch (mode) {
        case ForceMode::Force:
            proxy_->torque += torque;
            break;
        case ForceMode::Acceleration:
            proxy_->angularAcceleration += torque;
            break;
        case ForceMode::Impulse:
            proxy_->angularImpulse += torque;
            break;
        case ForceMode::VelocityChange:
            proxy_->angularVelocityChange += torque;
            break;
    }
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode) {
    // Both vectors are checked before anything is stored, so a non-finite position cannot leave
    // the force added without its torque.
    if (!proxy_ || !Accept(*this, force, "force") || !Accept(*this, position, "position")) {
        return;
    }
    AddForce(force, mode);
    const Vector3 arm = position - this->position();
    // The order of the operands sets the direction of the turn. With the body at the origin, force
    // (0, 10, 0) at (1, 0, 0) gives the torque (0, 0, 10).
    AddTorque(Vector3::Cross(arm, force), mode);
}

void Rigidbody::MovePosition(const Vector3& position) {
    if (!proxy_ || !Accept(*this, position, "position")) {
        return;
    }
    proxy_->movePosition = position;
    // The flag tells a target at the origin from no target; a second call before the step replaces
    // the first.
    proxy_->hasMoveTarget = true;
}

void Rigidbody::MoveRotation(const Quaternion& rotation) {
    // A zero quaternion has no direction and could not be normalised below; (0, 0, 0, 2) is
    // accepted and stored as (0, 0, 0, 1).
    if (!proxy_ || !std::isfinite(rotation.x) || !std::isfinite(rotation.y) || !std::isfinite(rotation.z) ||
        !std::isfinite(rotation.w) || Quaternion::Dot(rotation, rotation) == 0) {
        if (proxy_) {
            LogConsole::Error("Rigidbody::MoveRotation: the rotation must be finite and not zero; ignored");
        }
        return;
    }
    proxy_->moveRotation = rotation.normalized();
    proxy_->hasMoveRotation = true;
}

bool Rigidbody::IsSleeping() const {
    return proxy_ && !proxy_->appliedKinematic && proxy_->body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::Sleep() {
    if (!proxy_ || proxy_->appliedKinematic) {
        return;
    }
    btRigidBody& body = *proxy_->body;
    // The velocities are cleared first so that a body woken later starts from rest instead of
    // resuming its old motion.
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.forceActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (!proxy_ || proxy_->appliedKinematic) {
        return;
    }
    proxy_->body->activate(true);
}

}  // namespace Engine
