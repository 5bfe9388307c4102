/*
 * Holds the parts of the vector type that are not inline, built on its inline operators, and
 * registers the type for reflection.
 */
#include "platform/math/Vector4.h"

#include <ostream>
#include <stdexcept>
#include <string>

#include "platform/reflect/Reflect.h"

namespace Engine {

void Vector4::ThrowBadIndex(int index) {
    throw std::out_of_range("Vector4 index " + std::to_string(index) + " is out of range (0..3)");
}

float Vector4::Distance(const Vector4& a, const Vector4& b) {
    return (a - b).magnitude();
}

Vector4 Vector4::MoveTowards(const Vector4& current, const Vector4& target, float maxDistanceDelta) {
    const Vector4 toTarget = target - current;
    const float sqrDistance = toTarget.sqrMagnitude();
    // The zero test also covers a negative step, so the division below never gets a zero length.
    // From the origin to (3, 0, 0, 0) with a step of 1, 9 <= 1 fails and the result is (1, 0, 0,
    // 0); a step of -1 moves away from the target instead.
    if (sqrDistance == 0.0f ||
        (maxDistanceDelta >= 0.0f && sqrDistance <= maxDistanceDelta * maxDistanceDelta)) {
        return target;
    }
    return current + toTarget / std::sqrt(sqrDistance) * maxDistanceDelta;
}

Vector4 Vector4::Project(const Vector4& v, const Vector4& onNormal) {
    const float sqrLength = onNormal.sqrMagnitude();
    if (sqrLength < 1e-15f) {
        return zero;
    }
    // Dividing by the squared length lets `onNormal` have another length than 1: (2, 3, 0, 0) on
    // (4, 0, 0, 0) gives 4 * (8 / 16) = 2 in x.
    return onNormal * (Dot(v, onNormal) / sqrLength);
}

std::ostream& operator<<(std::ostream& out, const Vector4& v) {
    return out << '(' << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ')';
}

}  // namespace Engine

ENGINE_REFLECT_DEFINE(Engine::Vector4);
