#pragma once

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/physics/ForceMode.h"
#include "platform/scene/Behaviour.h"

namespace Engine {

class PhysicsWorld;
struct BodyProxy;

/// Makes its object a body the physics world moves: the colliders on the object and on its
/// children (down to the next Rigidbody) form its shape. Each fixed step the world writes the
/// body's pose to the transform; a transform moved by anything else (a script, a tween, a new
/// parent) moves the body there at the next step — a teleport for a simulated body, a sweep with a
/// matching velocity for a kinematic one.
///
/// The settings are plain fields read again at every fixed step. A mass that is zero, negative or
/// not finite is reported once in the log and the last good mass (at first 1) is kept.
class Rigidbody : public Behaviour {
public:
    /// Kilograms.
    float mass = 1.0f;
    /// Linear damping: each step the velocity is divided by (1 + drag x step).
    float drag = 0.0f;
    /// Angular damping, the same way.
    float angularDrag = 0.05f;
    bool useGravity = true;
    /// Kinematic bodies are moved only by their transform (or MovePosition); they push simulated
    /// bodies and take part in triggers, but no force moves them.
    bool isKinematic = false;
    /// Radians per second; faster spins are clamped after each step.
    float maxAngularVelocity = 7.0f;
    /// Mass-normalised kinetic energy below which the body may fall asleep once it has stayed
    /// slow for PhysicsWorld::kSleepDelay seconds.
    float sleepThreshold = 0.005f;

    Vector3 velocity() const;
    void SetVelocity(const Vector3& velocity);
    /// Radians per second, world axes.
    Vector3 angularVelocity() const;
    void SetAngularVelocity(const Vector3& angularVelocity);
    /// The body's pose in the world (its transform's world pose once the step has written it).
    Vector3 position() const;
    Quaternion rotation() const;

    /// Acts in the next fixed step; wakes the body. World axes; torques in newton-metres.
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    /// A force at a world point: the force plus the torque it makes about the centre.
    void AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode = ForceMode::Force);

    /// Kinematic: moves there during the next step, with the velocity that takes. Simulated:
    /// places the body there at the next step.
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);

    /// A sleeping body is not simulated until something wakes it: a force, a velocity, a moved
    /// transform, a collision with an awake body.
    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

private:
    friend class PhysicsWorld;
    void OnEnable() override;
    void OnDisable() override;

    BodyProxy* proxy_ = nullptr;

    BOOST_DESCRIBE_CLASS(Rigidbody, (Behaviour),
                         (mass, drag, angularDrag, useGravity, isKinematic, maxAngularVelocity,
                          sleepThreshold),
                         (), ())
};

}  // namespace Engine

ENGINE_REFLECT_DECLARE(Engine::Rigidbody);
