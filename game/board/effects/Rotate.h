#pragma once

#include "platform/math/Vector3.h"
#include "platform/reflect/ReflectDeclare.h"
#include "platform/scene/Behaviour.h"

namespace Oskel::Pennyroad {

/// A steady spin of 100 degrees a second about the vertical axis, from the angles the object had
/// when it started.
class Rotate : public Engine::Behaviour {
public:
    /// World Euler angles in degrees.
    Engine::Vector3 angle;

private:
    void Start() override;
    void Update() override;

    BOOST_DESCRIBE_CLASS(Rotate, (Engine::Behaviour), (angle), (), ())
};

}  // namespace Oskel::Pennyroad

ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::Rotate);
