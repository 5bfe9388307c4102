#pragma once

#include "platform/physics/Collider.h"

namespace Engine {

/// A sphere of `radius` around `center`; under a non-uniform scale the largest axis scale counts.
class SphereCollider : public Collider {
public:
    float radius = 0.5f;

    Shape shape() const override;

private:
    BOOST_DESCRIBE_CLASS(SphereCollider, (Collider), (radius), (), ())
};

}  // namespace Engine

ENGINE_REFLECT_DECLARE(Engine::SphereCollider);
