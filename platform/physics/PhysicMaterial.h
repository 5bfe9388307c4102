#pragma once

#include <boost/describe/class.hpp>

#include "platform/reflect/ReflectDeclare.h"

namespace Engine {

/// Surface properties of a collider. Where two surfaces touch, the contact uses the average of
/// their frictions and the average of their bouncinesses.
struct PhysicMaterial {
    /// Coulomb friction coefficient, 0 (ice) and up.
    float friction = 0.6f;
    /// Restitution: 0 stops dead, 1 bounces back with the same speed.
    float bounciness = 0.0f;
};
BOOST_DESCRIBE_STRUCT(PhysicMaterial, (), (friction, bounciness))

}  // namespace Engine

ENGINE_REFLECT_DECLARE(Engine::PhysicMaterial);
