#pragma once

#include <cmath>
#include <limits>

#include "platform/core/Time.h"

namespace Engine {

/// Scalar maths with the conventions game code expects: angles in degrees, clamped interpolation,
/// `Sign(0) == 1`, banker's rounding in `Round`.
class Mathf final {
public:
    Mathf() = delete;

    static constexpr float PI = 3.14159265358979323846f;
    static constexpr float Deg2Rad = PI / 180.0f;
    static constexpr float Rad2Deg = 180.0f / PI;
    /// The smallest positive float (a denormal); tolerances built on it must scale it up.
    static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();

    static constexpr float Abs(float value) { return value < 0.0f ? -value : value; }
    /// Saturates: the absolute value of INT_MIN does not fit in an int, INT_MAX is the nearest.
    static constexpr int Abs(int value) {
        if (value == std::numeric_limits<int>::min()) {
            return std::numeric_limits<int>::max();
        }
        return value < 0 ? -value : value;
    }

    static constexpr float Min(float a, float b) { return a < b ? a : b; }
    static constexpr int Min(int a, int b) { return a < b ? a : b; }
    static constexpr float Max(float a, float b) { return a > b ? a : b; }
    static constexpr int Max(int a, int b) { return a > b ? a : b; }

    static constexpr float Clamp(float value, float min, float max) {
        if (value < min) {
            return min;
        }
        if (value > max) {
            return max;
        }
        return value;
    }
    static constexpr int Clamp(int value, int min, int max) {
        if (value < min) {
            return min;
        }
        if (value > max) {
            return max;
        }
        return value;
    }
    static constexpr float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

    /// Interpolates from `a` to `b`; `t` is clamped to [0, 1].
    static constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    /// Where `value` lies between `a` and `b`, clamped to [0, 1]; 0 when `a == b`.
    static constexpr float InverseLerp(float a, float b, float value) {
        return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
    }

    /// Wraps `t` into [0, length]; a zero length gives 0 rather than a NaN.
    static float Repeat(float t, float length) {
        if (length == 0.0f) {
            return 0.0f;
        }
        return Clamp(t - std::floor(t / length) * length, 0.0f, length);
    }
    /// Bounces `t` back and forth between 0 and `length`.
    static float PingPong(float t, float length) {
        t = Repeat(t, length * 2.0f);
        return length - Abs(t - length);
    }

    /// The shortest signed difference from `current` to `target` in degrees, in (-180, 180].
    static float DeltaAngle(float current, float target) {
        float delta = Repeat(target - current, 360.0f);
        if (delta > 180.0f) {
            delta -= 360.0f;
        }
        return delta;
    }
    /// Like `Lerp`, but takes the short way round the circle (degrees).
    static float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

    /// Steps `current` towards `target` by at most `maxDelta` without overshooting.
    static constexpr float MoveTowards(float current, float target, float maxDelta) {
        if (Abs(target - current) <= maxDelta) {
            return target;
        }
        return current + Sign(target - current) * maxDelta;
    }
    /// `MoveTowards` for angles in degrees, taking the short way round.
    static float MoveTowardsAngle(float current, float target, float maxDelta) {
        const float delta = DeltaAngle(current, target);
        if (-maxDelta < delta && delta < maxDelta) {
            return target;
        }
        return MoveTowards(current, current + delta, maxDelta);
    }

    /// Hermite-smoothed interpolation from `from` to `to`; `t` is clamped to [0, 1].
    static constexpr float SmoothStep(float from, float to, float t) {
        t = Clamp01(t);
        t = -2.0f * t * t * t + 3.0f * t * t;
        return to * t + from * (1.0f - t);
    }

    /// Moves `current` towards `target` like a critically damped spring that reaches it in about
    /// `smoothTime` seconds, never faster than `maxSpeed` units a second. `currentVelocity` carries
    /// the spring's state between calls. The arguments are in the usual order, the time step last;
    /// it is the frame's Time::deltaTime() unless given.
    static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                            float maxSpeed = Infinity, float deltaTime = Time::deltaTime());

    /// True when `a` and `b` differ by no more than a millionth of the larger magnitude.
    static constexpr bool Approximately(float a, float b) {
        return Abs(b - a) < Max(1e-6f * Max(Abs(a), Abs(b)), Epsilon * 8.0f);
    }

    /// 1 for zero and positive values, -1 for negative ones.
    static constexpr float Sign(float value) { return value >= 0.0f ? 1.0f : -1.0f; }

    /// Rounds to the nearest integer; halves go to the even neighbour (2.5 → 2, 3.5 → 4).
    static float Round(float value);
    static float Floor(float value) { return std::floor(value); }
    static float Ceil(float value) { return std::ceil(value); }
    /// The *ToInt forms saturate at the int range and map NaN to 0, so no input is undefined.
    static int RoundToInt(float value);
    static int FloorToInt(float value);
    static int CeilToInt(float value);

    static float Pow(float value, float power) { return std::pow(value, power); }
    static float Sqrt(float value) { return std::sqrt(value); }
    static float Exp(float power) { return std::exp(power); }
    static float Log(float value) { return std::log(value); }
    static float Log(float value, float base) { return std::log(value) / std::log(base); }
    static float Log10(float value) { return std::log10(value); }
    static float Sin(float radians) { return std::sin(radians); }
    static float Cos(float radians) { return std::cos(radians); }
    static float Tan(float radians) { return std::tan(radians); }
    static float Asin(float value) { return std::asin(value); }
    static float Acos(float value) { return std::acos(value); }
    static float Atan(float value) { return std::atan(value); }
    static float Atan2(float y, float x) { return std::atan2(y, x); }

    /// The smallest power of two >= `value`; 0 for values <= 0. Throws std::out_of_range when the
    /// answer does not fit in an int (values above 2^30).
    static int NextPowerOfTwo(int value);
    /// True for 1, 2, 4, ...; false for zero and negative values.
    static constexpr bool IsPowerOfTwo(int value) { return value > 0 && (value & (value - 1)) == 0; }
};

}  // namespace Engine
