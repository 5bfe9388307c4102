#pragma once

#include <cstdint>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace Engine {

/// The engine's one shared random number generator (a Mersenne Twister, mt19937).
///
/// After `InitState(seed)` the sequence of results is the same on every platform and standard
/// library: raw 32-bit draws are mapped to numbers here, not by <random>'s distributions, whose
/// algorithms differ between implementations. Until seeded, the generator starts from an entropy
/// seed, so unseeded runs differ. Safe to call from any thread; results are then only
/// reproducible if the calls happen in the same order.
class Random final {
public:
    Random() = delete;

    /// Restarts the sequence.
    static void InitState(std::uint32_t seed);

    /// Uniform in [0, 1], both ends included. One draw.
    static float value();
    /// Uniform in [min, max], both ends included (the arguments may come in either order). One draw.
    static float Range(float minInclusive, float maxInclusive);
    /// Uniform integer in [min, max): `max` itself never comes up. Returns `min` when `max <= min`
    /// (without drawing). Unbiased for every span, so it may take more than one draw.
    static int Range(int minInclusive, int maxExclusive);

    /// Uniform in the disc of radius 1.
    static Vector2 insideUnitCircle();
    /// Uniform in the ball of radius 1.
    static Vector3 insideUnitSphere();
    /// Uniform on the sphere of radius 1.
    static Vector3 onUnitSphere();
    /// Uniform over all rotations.
    static Quaternion rotation();
};

}  // namespace Engine
