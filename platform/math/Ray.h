#pragma once

#include <iosfwd>

#include "platform/math/Vector3.h"

namespace Engine {

/// A half-line from `origin()` along the unit vector `direction()`. The direction is normalised
/// whenever it is set, so `GetPoint(d)` is always `d` units along the ray; a (near) zero
/// direction becomes zero and every point of such a ray is its origin.
class Ray {
public:
    /// From the world origin, looking forward.
    constexpr Ray() = default;
    Ray(const Vector3& origin, const Vector3& direction)
        : origin_(origin), direction_(direction.normalized()) {}

    constexpr const Vector3& origin() const { return origin_; }
    constexpr const Vector3& direction() const { return direction_; }
    constexpr void SetOrigin(const Vector3& origin) { origin_ = origin; }
    void SetDirection(const Vector3& direction) { direction_ = direction.normalized(); }

    /// The point `distance` units along the ray.
    constexpr Vector3 GetPoint(float distance) const { return origin_ + direction_ * distance; }

private:
    Vector3 origin_;
    Vector3 direction_ = Vector3::forward;
};

/// Prints "Origin: (…), Dir: (…)".
std::ostream& operator<<(std::ostream& out, const Ray& ray);

}  // namespace Engine
