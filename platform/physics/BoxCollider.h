#pragma once

#include "platform/physics/Collider.h"

namespace Engine {

/// A box of `size` (full extents, local space) around `center`.
class BoxCollider : public Collider {
public:
    Vector3 size = Vector3::one;

    Shape shape() const override;

private:
    BOOST_DESCRIBE_CLASS(BoxCollider, (Collider), (size), (), ())
};

}  // namespace Engine

ENGINE_REFLECT_DECLARE(Engine::BoxCollider);
