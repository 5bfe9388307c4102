/*
 * Out-of-line Vector2 operations; MoveTowards and ClampMagnitude compare squared lengths and take
 * a square root only when they must rescale.
 */
#include "platform/math/Vector2.h"

#include <ostream>
#include <stdexcept>
#include <string>

#include "platform/reflect/Reflect.h"

namespace Engine {

void Vector2::ThrowBadIndex(int index) {
    throw std::out_of_range("Vector2 index " + std::to_string(index) + " is out of range (0..1)");
}

float Vector2::Distance(const Vector2& a, const Vector2& b) {
    return (a - b).magnitude();
}

Vector2 Vector2::MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta) {
    const Vector2 toTarget = target - current;
    const float sqrDistance = toTarget.sqrMagnitude();
    // A zero offset has no direction to divide by. Squaring hides the delta's sign: at distance 3,
    // a delta of -5 would pass as 9 <= 25 and snap to the target instead of backing away.
    if (sqrDistance == 0.0f ||
        (maxDistanceDelta >= 0.0f && sqrDistance <= maxDistanceDelta * maxDistanceDelta)) {
        return target;
    }
    return current + toTarget / std::sqrt(sqrDistance) * maxDistanceDelta;
}

float Vector2::Angle(const Vector2& from, const Vector2& to) {
    if (from.sqrMagnitude() < 1e-15f || to.sqrMagnitude() < 1e-15f) {
        return 0.0f;
    }
    // atan2 rather than acos: accurate for nearly parallel vectors too.
    return Mathf::Abs(std::atan2(from.x * to.y - from.y * to.x, Dot(from, to))) * Mathf::Rad2Deg;
}

float Vector2::SignedAngle(const Vector2& from, const Vector2& to) {
    // Angle drops the sign and the cross product restores it: (1, 0) to (0, 1) gives 1, hence +90.
    const float cross = from.x * to.y - from.y * to.x;
    return Angle(from, to) * Mathf::Sign(cross);
}

Vector2 Vector2::ClampMagnitude(const Vector2& v, float maxLength) {
    const float sqrLength = v.sqrMagnitude();
    // For (3, 4) and limit 2, 25 > 4, giving (1.2, 1.6).
    if (sqrLength > maxLength * maxLength) {
        return v / std::sqrt(sqrLength) * maxLength;
    }
    return v;
}

std::ostream& operator<<(std::ostream& out, const Vector2& v) {
    return out << '(' << v.x << ", " << v.y << ')';
}

}  // namespace Engine

ENGINE_REFLECT_DEFINE(Engine::Vector2);
