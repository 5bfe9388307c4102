#pragma once

#include <cstdint>

#include "platform/math/Vector3.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/scene/Behaviour.h"

namespace Engine {

class PhysicsWorld;
class Rigidbody;
struct ColliderProxy;

/// A shape in the physics world. Its object's nearest running Rigidbody (itself or an ancestor)
/// carries it; without one the collider is static and follows its transform when moved.
///
/// The settings are plain fields, so scene files and Instantiate can write them: the physics world
/// reads them again at every fixed step and ray cast and rebuilds what changed. A shape of zero,
/// negative or non-finite size is reported once in the log and left out of the world until fixed.
///
/// A trigger (`isTrigger`) collides with nothing; instead the behaviours of both objects hear
/// OnTriggerEnter once when another collider starts to overlap it, OnTriggerStay every fixed step
/// while the overlap lasts and OnTriggerExit once when it ends. At least one of the two must be
/// carried by a Rigidbody.
/// Every behaviour of both objects hears them (disabled ones too, so a trigger can switch one on;
/// also the carrying body's object when it lies above the collider). A collider disabled or
/// destroyed while it overlaps ends its overlaps without an exit.
class Collider : public Behaviour {
public:
    /// The shape a collider asks for, in its transform's local space (before scale).
    struct Shape {
        enum class Kind { Box, Sphere, Capsule };
        Kind kind = Kind::Box;
        Vector3 center;
        Vector3 size;       ///< box: full extents
        float radius = 0;   ///< sphere, capsule
        float height = 0;   ///< capsule: end to end, caps included
        int direction = 1;  ///< capsule axis: 0 x, 1 y, 2 z
    };

    bool isTrigger = false;
    /// Centre of the shape in the object's local space.
    Vector3 center;
    PhysicMaterial material;

    /// The Rigidbody that carries this collider in the world, or null when it is static or not in
    /// the world (disabled, inactive object).
    Rigidbody* attachedRigidbody() const;

    virtual Shape shape() const = 0;

private:
    friend class PhysicsWorld;
    void OnEnable() override;
    void OnDisable() override;

    ColliderProxy* proxy_ = nullptr;

    BOOST_DESCRIBE_CLASS(Collider, (Behaviour), (isTrigger, center, material), (), ())
};

}  // namespace Engine

ENGINE_REFLECT_DECLARE(Engine::Collider);
