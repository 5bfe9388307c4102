#include "platform/math/Mathf.h"

#include <cstdint>
#include <stdexcept>
#include <string>

namespace Engine {

namespace {

// Converting a float outside the int range (or a NaN) to int is undefined behaviour in C++, so every
// float-to-int path in the engine goes through here.
int SaturatingToInt(double whole) {
    if (std::isnan(whole)) {
        return 0;
    }
    if (whole <= static_cast<double>(std::numeric_limits<int>::min())) {
        return std::numeric_limits<int>::min();
    }
    if (whole >= static_cast<double>(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    return static_cast<int>(whole);
}

// Every float is exact in double, and so is the difference to its floor, so the halfway test below
// is exact; it does not depend on the floating-point environment's rounding mode either.
double RoundHalfToEven(double value) {
    const double lower = std::floor(value);
    const double fraction = value - lower;
    if (fraction < 0.5) {
        return lower;
    }
    if (fraction > 0.5) {
        return lower + 1.0;
    }
    return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
}

}  // namespace

float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                        float deltaTime) {
    // Critically damped spring, integrated with the usual polynomial fit of exp(-omega * dt).
    smoothTime = Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

    const float originalTarget = target;
    const float maxChange = maxSpeed * smoothTime;
    const float change = Clamp(current - target, -maxChange, maxChange);
    target = current - change;

    const float temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;

    // The fit can overshoot on long steps; arriving is better than oscillating around the target.
    if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
        output = originalTarget;
        currentVelocity = 0.0f;
    }
    return output;
}

float Mathf::Round(float value) {
    if (!std::isfinite(value)) {
        return value;
    }
    return static_cast<float>(RoundHalfToEven(value));
}

int Mathf::RoundToInt(float value) {
    return std::isfinite(value) ? SaturatingToInt(RoundHalfToEven(value)) : SaturatingToInt(value);
}

int Mathf::FloorToInt(float value) {
    return SaturatingToInt(std::floor(static_cast<double>(value)));
}

int Mathf::CeilToInt(float value) {
    return SaturatingToInt(std::ceil(static_cast<double>(value)));
}

int Mathf::NextPowerOfTwo(int value) {
    if (value <= 0) {
        return 0;
    }
    constexpr int largest = 1 << 30;
    if (value > largest) {
        throw std::out_of_range("Mathf::NextPowerOfTwo: no power of two at or above " +
                                std::to_string(value) + " fits in an int");
    }
    std::uint32_t v = static_cast<std::uint32_t>(value) - 1u;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return static_cast<int>(v + 1u);
}

}  // namespace Engine
