// The numeric half of KUtil: easing curves, interpolation, steps toward a target, and randomness.
#include <cmath>

#include "framework/util/KUtil.h"
#include "platform/math/Mathf.h"
#include "platform/math/Random.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/Transform.h"

namespace Oskel {

namespace {

float Pow2(float x) {
    return x * x;
}
float Pow3(float x) {
    return x * x * x;
}
float PowN(float x, int n) {
    float result = x;
    for (int i = 1; i < n; ++i) {
        result *= x;
    }
    return result;
}

// The power curves of degree n. The plain in-curve scales its output by X; the out-curve and the
// out-half of the in-out curve scale their input (u = t * X); the in-out curve picks its half on t.
float InPower(float t, float X, float Y, int n) {
    return X * PowN(t, n) + Y;
}
float OutPower(float u, float Y, int n) {
    return Y + 1.0f - PowN(1.0f - u, n);
}
float InOutPower(float t, float u, float X, float Y, int n) {
    // 2, 4, 8, 16 for degrees 2 to 5: the in-half squeezed into [0, 0.5].
    const float halfScale = static_cast<float>(1 << (n - 1));
    return t < 0.5f ? halfScale * X * PowN(t, n) + Y : Y + 1.0f - PowN(2.0f - 2.0f * u, n) / 2.0f;
}
float Exp2(float power) {
    return std::pow(2.0f, power);
}

// The bounce with scale X and offset Y, at s. The third boundary is compared in double precision
// on purpose: it keeps the curve's segments where they have always been for callers tuned to them.
float Bounce(float s, float X, float Y) {
    if (s < 1.0f / KUtil::d1) {
        return KUtil::n1 * X * s * s + Y;
    }
    if (s < 2.0f / KUtil::d1) {
        const float k = s - 1.5f / KUtil::d1;
        return KUtil::n1 * X * k * k + Y + 0.75f;
    }
    if (static_cast<double>(s) < 2.5 / static_cast<double>(KUtil::d1)) {
        const float k = s - 2.25f / KUtil::d1;
        return KUtil::n1 * X * k * k + Y + 0.9375f;
    }
    const float k = s - 2.625f / KUtil::d1;
    return KUtil::n1 * X * k * k + Y + 0.984375f;
}
float Bounce(float s) {
    return Bounce(s, 1.0f, 0.0f);
}

}  // namespace

float KUtil::GetEaseCurveValue(eEaseCurveType curveType, float fRate, float XCustom, float YCustom) {
    // A NaN rate fails both comparisons and would poison every curve: it reads as 0.
    float t = fRate;
    if (!(t > 0.0f)) {
        t = 0.0f;
    } else if (t > 1.0f) {
        t = 1.0f;
    }
    const float X = XCustom;
    const float Y = YCustom;
    const float u = t * X;

    switch (curveType) {
        case eEaseCurveType::EaseInSine:
            break;  // the default below
        case eEaseCurveType::EaseOutSine:
            return std::sin(u * PI / 2.0f) + Y;
        case eEaseCurveType::EaseInOutSine:
            return Y - (std::cos(PI * u) - 1.0f) / 2.0f;
        case eEaseCurveType::EaseInQuad:
            return InPower(t, X, Y, 2);
        case eEaseCurveType::EaseOutQuad:
            return OutPower(u, Y, 2);
        case eEaseCurveType::EaseInOutQuad:
            return InOutPower(t, u, X, Y, 2);
        case eEaseCurveType::EaseInCubic:
            return InPower(t, X, Y, 3);
        case eEaseCurveType::EaseOutCubic:
            return OutPower(u, Y, 3);
        case eEaseCurveType::EaseInOutCubic:
            return InOutPower(t, u, X, Y, 3);
        case eEaseCurveType::EaseInQuart:
            return InPower(t, X, Y, 4);
        case eEaseCurveType::EaseOutQuart:
            return OutPower(u, Y, 4);
        case eEaseCurveType::EaseInOutQuart:
            return InOutPower(t, u, X, Y, 4);
        case eEaseCurveType::EaseInQuint:
            return InPower(t, X, Y, 5);
        case eEaseCurveType::EaseOutQuint:
            return OutPower(u, Y, 5);
        case eEaseCurveType::EaseInOutQuint:
            return InOutPower(t, u, X, Y, 5);
        // The expo and elastic curves only approach their ends; the ends are given exactly, and
        // without the offset, so a tween driven by them lands on 0 and 1.
        case eEaseCurveType::EaseInExpo:
            return t == 0.0f ? 0.0f : Exp2(10.0f * u - 10.0f) + Y;
        case eEaseCurveType::EaseOutExpo:
            return t == 1.0f ? 1.0f : Y + 1.0f - Exp2(-10.0f * u);
        case eEaseCurveType::EaseInOutExpo:
            if (t == 0.0f) {
                return 0.0f;
            }
            if (t == 1.0f) {
                return 1.0f;
            }
            return t < 0.5f ? Exp2(20.0f * u - 10.0f) / 2.0f + Y
                            : (2.0f - Exp2(10.0f - 20.0f * u)) / 2.0f + Y;
        case eEaseCurveType::EaseInCirc:
            return Y + 1.0f - std::sqrt(1.0f - Pow2(u));
        case eEaseCurveType::EaseOutCirc:
            return std::sqrt(1.0f - Pow2(u - 1.0f)) + Y;
        case eEaseCurveType::EaseInOutCirc:
            return t < 0.5f ? (1.0f - std::sqrt(1.0f - Pow2(2.0f * u))) / 2.0f + Y
                            : (std::sqrt(1.0f - Pow2(2.0f - 2.0f * u)) + 1.0f) / 2.0f + Y;
        case eEaseCurveType::EaseInBack:
            return c3 * X * Pow3(t) - c1 * X * Pow2(t) + Y;
        case eEaseCurveType::EaseOutBack:
            return Y + 1.0f + c3 * Pow3(u - 1.0f) + c1 * Pow2(u - 1.0f);
        case eEaseCurveType::EaseInOutBack:
            return t < 0.5f
                       ? Pow2(2.0f * u) * ((c2 + 1.0f) * (2.0f * u) - c2) / 2.0f + Y
                       : (Pow2(2.0f * u - 2.0f) * ((c2 + 1.0f) * (2.0f * u - 2.0f) + c2) + 2.0f) / 2.0f + Y;
        case eEaseCurveType::EaseInElastic:
            if (t == 0.0f) {
                return 0.0f;
            }
            if (t == 1.0f) {
                return 1.0f;
            }
            return Y - Exp2(10.0f * u - 10.0f) * std::sin((10.0f * u - 10.75f) * c4);
        case eEaseCurveType::EaseOutElastic:
            if (t == 0.0f) {
                return 0.0f;
            }
            if (t == 1.0f) {
                return 1.0f;
            }
            return Exp2(-10.0f * u) * std::sin((10.0f * u - 0.75f) * c4) + Y + 1.0f;
        case eEaseCurveType::EaseInOutElastic:
            if (t == 0.0f) {
                return 0.0f;
            }
            if (t == 1.0f) {
                return 1.0f;
            }
            return t < 0.5f
                       ? Y - Exp2(20.0f * u - 10.0f) * std::sin((20.0f * u - 11.125f) * c5) / 2.0f
                       : Exp2(10.0f - 20.0f * u) * std::sin((20.0f * u - 11.125f) * c5) / 2.0f + Y + 1.0f;
        case eEaseCurveType::EaseInBounce:
            return Y + 1.0f - Bounce(1.0f - u);
        case eEaseCurveType::EaseOutBounce:
            return Bounce(t, X, Y);
        case eEaseCurveType::EaseInOutBounce:
            return t < 0.5f ? (1.0f - Bounce(1.0f - 2.0f * u)) / 2.0f + Y
                            : (Bounce(2.0f * u - 1.0f) + 1.0f) / 2.0f + Y;
        case eEaseCurveType::Max:
            break;
    }
    // EaseInSine, and every value outside the list.
    return Y + 1.0f - std::cos(u * PI / 2.0f);
}

float KUtil::GetEaseCurveInverseValue(eEaseCurveType curveType, float fRate, float XCustom, float YCustom) {
    return 1.0f - GetEaseCurveValue(curveType, fRate, XCustom, YCustom);
}

float KUtil::Sin01(float t) {
    return std::sin(t) * 0.5f + 0.5f;
}

float KUtil::SmoothLerp2(float t) {
    return std::sin(t * PI - HALF_PI) * 0.5f + 0.5f;
}

float KUtil::SmoothLerp(float t) {
    return std::sin(Engine::Mathf::Clamp01(t) * HALF_PI);
}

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

bool KUtil::RandomRate(int rate) {
    return Engine::Random::Range(0, 100) < rate;
}

bool KUtil::RandomRate(float rate) {
    return Engine::Random::value() < rate;
}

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
    const Engine::Vector3 local = RandomRange(box->center, box->size);
    const Engine::Transform* transform = box->transform();
    return transform ? transform->TransformPoint(local) : local;
}

}  // namespace Oskel
