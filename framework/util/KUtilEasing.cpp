// The numeric half of KUtil: interpolation, steps toward a target, and randomness. (The easing
// curves are inline in the header.)
#include <cmath>

#include "framework/util/KUtil.h"
#include "platform/math/Mathf.h"
#include "platform/math/Random.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/Transform.h"

namespace Oskel {

// The argument is in radians and the curve starts from the middle: t = 0 gives 0.5, a quarter
// period later gives 1.
float KUtil::Sin01(float t) {
    return std::sin(t) * 0.5f + 0.5f;
}

// Half a cosine wave that is flat at both ends: 0 gives 0, 0.5 gives 0.5, 1 gives 1. The input is
// not clamped, so past 1 the value falls again and t = 2 is back at 0.
float KUtil::SmoothLerp2(float t) {
    return std::sin(t * PI - HALF_PI) * 0.5f + 0.5f;
}

// A quarter sine wave, quick at the start and flat at the end: 0.5 already gives about 0.71.
// Unlike SmoothLerp2 it clamps t, so a late caller holds at 1.
float KUtil::SmoothLerp(float t) {
    return std::sin(Engine::Mathf::Clamp01(t) * HALF_PI);
}

// Turns by a share of the way to an aim 45 degrees past the target. From 0 to 90 the aim is 135;
// with speed times time at 0.5 the result is 67.5, while at 0.8 it would be 108, past the target,
// so 90 is returned. The result is not wrapped: a finished turn from 350 to 10 returns 370.
float KUtil::LerpAngle(float current_angle, float target_angle, float rotation_speed, float delta_time) {
    using Engine::Mathf;
    const float d = Mathf::DeltaAngle(current_angle, target_angle);
    if (d == 0.0f) {
        return current_angle;
    }
    // Aiming past the target makes the turn keep its pace near the end instead of creeping in.
    float aim = 0.0f;
    if (d > 0.0f) {
        aim = d + 45.0f;
        if (aim > 180.0f) {
            aim = 360.0f - aim;
        }
    } else {
        aim = d - 45.0f;
        if (aim < -180.0f) {
            aim = -360.0f - aim;
        }
    }
    const float k = Mathf::Clamp01(rotation_speed * delta_time);
    const float next = current_angle + k * Mathf::DeltaAngle(current_angle, current_angle + aim);
    const float rest = Mathf::DeltaAngle(next, target_angle);
    if ((d > 0.0f && rest < 0.0f) || (d < 0.0f && rest > 0.0f)) {
        return current_angle + d;  // the step passed the target
    }
    return next;
}

// Speed is a magnitude and the sign comes from the target. From 3 toward 10 with a step of 2 the
// result is 5; from 9 the step exceeds the remaining 1, so the target itself is returned and the
// value cannot oscillate around it.
float KUtil::IncrementValueTowardTarget(float currentValue, float speed, float deltaTime, float targetValue) {
    if (currentValue == targetValue) {
        return currentValue;
    }
    const float sign = targetValue - currentValue >= 0.0f ? 1.0f : -1.0f;
    const float step = speed * deltaTime;
    if (std::fabs(step) > std::fabs(targetValue - currentValue)) {
        return targetValue;
    }
    return currentValue + sign * step;
}

// Keeps the direction and moves the length alone: (3, 4, 0) has length 5, and a step of 1 toward
// 10 gives (3.6, 4.8, 0).
Engine::Vector3 KUtil::IncrementVectorLengthTowardTargetLength(const Engine::Vector3& currentVector,
                                                               float speed, float deltaTime,
                                                               float targetLength) {
    const float length = currentVector.magnitude();
    // A zero vector has no direction to scale along (dividing by its length gives NaNs).
    if (length == targetLength || length == 0.0f) {
        return currentVector;
    }
    const float next = IncrementValueTowardTarget(length, speed, deltaTime, targetLength);
    return currentVector / length * next;
}

float KUtil::RandomRange() {
    return Engine::Random::value();
}

// Equal bounds return without a draw, so such a call does not advance a seeded sequence.
float KUtil::RandomRange(float min, float max) {
    return min == max ? min : Engine::Random::Range(min, max);
}

int KUtil::RandomRange(int min, int max) {
    return min == max ? min : Engine::Random::Range(min, max);
}

void KUtil::RandomValues(std::span<int> recordTime, int min, int max) {
    for (int& value : recordTime) {
        value = RandomRange(min, max);
    }
}

// This overload takes a percentage and the float one a fraction, so the argument's type matters:
// RandomRate(1) compares 1 with a draw on a scale of 100, RandomRate(1.0f) with a draw on a scale
// of 1.
bool KUtil::RandomRate(int rate) {
    return Engine::Random::Range(0, 100) < rate;
}

bool KUtil::RandomRate(float rate) {
    return Engine::Random::value() < rate;
}

// Size is the full extent around zero: size.x = 4 spreads x from -2 to 2.
Engine::Vector3 KUtil::RandomVector3(const Engine::Vector3& size) {
    // One statement per draw: the order of a function's arguments is unspecified in C++, and a
    // seeded run must draw x, y, z in that order everywhere.
    const float x = (Engine::Random::value() - 0.5f) * size.x;
    const float y = (Engine::Random::value() - 0.5f) * size.y;
    const float z = (Engine::Random::value() - 0.5f) * size.z;
    return {x, y, z};
}

Engine::Vector3 KUtil::RandomVector3(float size) {
    return RandomVector3(Engine::Vector3(size, size, size));
}

// Takes two draws, not three, so swapping it with RandomVector3 shifts the rest of a seeded run.
// With normalize set, the sizes shape just the spread of directions.
Engine::Vector3 KUtil::RandomVectorXZ(float size_x, float size_z, bool normalize) {
    const float x = (Engine::Random::value() - 0.5f) * size_x;
    const float z = (Engine::Random::value() - 0.5f) * size_z;
    const Engine::Vector3 v(x, 0.0f, z);
    return normalize ? v.normalized() : v;
}

Engine::Vector3 KUtil::RandomVectorXZ(float size, bool normalize) {
    return RandomVectorXZ(size, size, normalize);
}

Engine::Vector3 KUtil::RandomRange(const Engine::Vector3& center, const Engine::Vector3& size) {
    return center + RandomVector3(size);
}

Engine::Vector3 KUtil::RandomRange(const Engine::Vector3& center, float size_x, float size_z) {
    return center + RandomVectorXZ(size_x, size_z, false);
}

Engine::Vector3 KUtil::RandomVectorXZ(const Engine::Vector3& center, const Engine::Vector3& size) {
    return center + RandomVector3(size);
}

Engine::Vector3 KUtil::RandomVectorXZ(const Engine::Vector3& center, float size_x, float size_z) {
    return center + RandomVectorXZ(size_x, size_z, false);
}

Engine::Vector3 KUtil::RandomVectorXZ(const Engine::Vector3& center, float size) {
    return center + RandomVectorXZ(size, size, false);
}

Engine::Vector3 KUtil::RandomRange(const Engine::BoxCollider* box) {
    if (!box) {
        return Engine::Vector3::zero;
    }
    // The point is drawn in the collider's own space and then carried by its transform, so it
    // follows the box's rotation and scale.
    const Engine::Vector3 local = RandomRange(box->center, box->size);
    const Engine::Transform* transform = box->transform();
    return transform ? transform->TransformPoint(local) : local;
}

}  // namespace Oskel
