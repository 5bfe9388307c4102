#pragma once

#include "platform/physics/Collider.h"

namespace Engine {

/// A capsule around `center` along the local axis `direction` (0 x, 1 y, 2 z): `height` from end
/// to end, caps included, and `radius`. A height below twice the radius makes it a sphere.
/// The height scales with the axis's scale, the radius with the larger of the other two.
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;

    Shape shape() const override;

private:
    BOOST_DESCRIBE_CLASS(CapsuleCollider, (Collider), (radius, height, direction), (), ())
};

}  // namespace Engine

ENGINE_REFLECT_DECLARE(Engine::CapsuleCollider);
