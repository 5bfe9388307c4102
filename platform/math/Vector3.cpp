#include "platform/math/Vector3.h"

#include <ostream>
#include <stdexcept>
#include <string>

#include "platform/reflect/Reflect.h"

namespace Engine {

void Vector3::ThrowBadIndex(int index) {
    throw std::out_of_range("Vector3 index " + std::to_string(index) + " is out of range (0..2)");
}

float Vector3::Distance(const Vector3& a, const Vector3& b) {
    return (a - b).magnitude();
}

Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
    const Vector3 toTarget = target - current;
    const float sqrDistance = toTarget.sqrMagnitude();
    if (sqrDistance == 0.0f ||
        (maxDistanceDelta >= 0.0f && sqrDistance <= maxDistanceDelta * maxDistanceDelta)) {
        return target;
    }
    return current + toTarget / std::sqrt(sqrDistance) * maxDistanceDelta;
}

Vector3 Vector3::SmoothDamp(const Vector3& current, const Vector3& target, Vector3& currentVelocity,
                            float smoothTime, float maxSpeed, float deltaTime) {
    // Same spring as Mathf::SmoothDamp, but the speed limit clamps the length of the offset so a
    // diagonal move is not faster than an axis-aligned one.
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

    const Vector3 originalTarget = target;
    const Vector3 change = ClampMagnitude(current - target, maxSpeed * smoothTime);
    const Vector3 clampedTarget = current - change;

    const Vector3 temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * decay;
    Vector3 output = clampedTarget + (change + temp) * decay;

    // Arrive rather than overshoot when the step carried us past the target.
    if (Dot(originalTarget - current, output - originalTarget) > 0.0f) {
        output = originalTarget;
        currentVelocity = zero;
    }
    return output;
}

float Vector3::Angle(const Vector3& from, const Vector3& to) {
    if (from.sqrMagnitude() < 1e-15f || to.sqrMagnitude() < 1e-15f) {
        return 0.0f;
    }
    // atan2 of sine and cosine parts stays accurate near 0 and 180 degrees, where acos of a
    // rounded dot product loses everything below a few hundredths of a degree.
    return std::atan2(Cross(from, to).magnitude(), Dot(from, to)) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
}

Vector3 Vector3::Project(const Vector3& v, const Vector3& onNormal) {
    const float sqrLength = onNormal.sqrMagnitude();
    if (sqrLength < 1e-15f) {
        return zero;
    }
    return onNormal * (Dot(v, onNormal) / sqrLength);
}

Vector3 Vector3::ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
    return v - Project(v, planeNormal);
}

Vector3 Vector3::ClampMagnitude(const Vector3& v, float maxLength) {
    const float sqrLength = v.sqrMagnitude();
    if (sqrLength > maxLength * maxLength) {
        return v / std::sqrt(sqrLength) * maxLength;
    }
    return v;
}

std::ostream& operator<<(std::ostream& out, const Vector3& v) {
    return out << '(' << v.x << ", " << v.y << ", " << v.z << ')';
}

}  // namespace Engine

ENGINE_REFLECT_DEFINE(Engine::Vector3);
