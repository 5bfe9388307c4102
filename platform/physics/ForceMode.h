#pragma once

namespace Engine {

/// How Rigidbody::AddForce / AddTorque interpret their vector. The continuous modes act over the
/// next fixed step; the instant ones change the velocity by the whole amount in that step.
enum class ForceMode {
    Force,           ///< newtons (newton-metres for torque), scaled by the step and the mass
    Acceleration,    ///< metres per second squared, ignores the mass
    Impulse,         ///< newton-seconds: a velocity change divided by the mass
    VelocityChange,  ///< metres per second, ignores the mass
};

}  // namespace Engine
