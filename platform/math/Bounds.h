#pragma once

#include <iosfwd>

#include "platform/math/Ray.h"
#include "platform/math/Vector3.h"

namespace Engine {

/// An axis-aligned box: `center` and half-size `extents`. All tests are inclusive: points on the
/// surface are contained, boxes that touch intersect.
struct Bounds {
    Vector3 center;
    Vector3 extents;

    constexpr Bounds() = default;
    /// From the centre and the full size.
    constexpr Bounds(const Vector3& center, const Vector3& size) : center(center), extents(size * 0.5f) {}

    constexpr Vector3 size() const { return extents * 2.0f; }
    constexpr void SetSize(const Vector3& value) { extents = value * 0.5f; }
    constexpr Vector3 min() const { return center - extents; }
    constexpr Vector3 max() const { return center + extents; }
    constexpr void SetMin(const Vector3& value) { SetMinMax(value, max()); }
    constexpr void SetMax(const Vector3& value) { SetMinMax(min(), value); }
    constexpr void SetMinMax(const Vector3& min, const Vector3& max) {
        extents = (max - min) * 0.5f;
        center = min + extents;
    }

    /// Grows the box just enough to contain `point`.
    constexpr void Encapsulate(const Vector3& point) {
        SetMinMax(Vector3::Min(min(), point), Vector3::Max(max(), point));
    }
    /// Grows the box just enough to contain `other`.
    constexpr void Encapsulate(const Bounds& other) {
        Encapsulate(other.center - other.extents);
        Encapsulate(other.center + other.extents);
    }
    /// Grows the full size by `amount` on every axis (half of it on each side).
    constexpr void Expand(float amount) { extents += Vector3(amount, amount, amount) * 0.5f; }
    constexpr void Expand(const Vector3& amount) { extents += amount * 0.5f; }

    constexpr bool Contains(const Vector3& point) const {
        const Vector3 lo = min();
        const Vector3 hi = max();
        return point.x >= lo.x && point.x <= hi.x && point.y >= lo.y && point.y <= hi.y && point.z >= lo.z &&
               point.z <= hi.z;
    }
    constexpr bool Intersects(const Bounds& other) const {
        const Vector3 lo = min();
        const Vector3 hi = max();
        const Vector3 otherLo = other.min();
        const Vector3 otherHi = other.max();
        return lo.x <= otherHi.x && hi.x >= otherLo.x && lo.y <= otherHi.y && hi.y >= otherLo.y &&
               lo.z <= otherHi.z && hi.z >= otherLo.z;
    }
    /// True if the ray meets the box; `distance` is how far along the ray it enters, 0 when the
    /// origin is already inside. On a miss `distance` is 0.
    bool IntersectRay(const Ray& ray, float& distance) const;
    bool IntersectRay(const Ray& ray) const {
        float ignored = 0.0f;
        return IntersectRay(ray, ignored);
    }
    /// The point of the box nearest to `point` (the point itself when inside).
    constexpr Vector3 ClosestPoint(const Vector3& point) const {
        return Vector3::Max(min(), Vector3::Min(point, max()));
    }
    /// Squared distance from `point` to the box; 0 inside.
    constexpr float SqrDistance(const Vector3& point) const {
        return (point - ClosestPoint(point)).sqrMagnitude();
    }

    /// Tolerant, like the vectors it is made of.
    friend constexpr bool operator==(const Bounds& a, const Bounds& b) {
        return a.center == b.center && a.extents == b.extents;
    }
    friend constexpr bool operator!=(const Bounds& a, const Bounds& b) { return !(a == b); }
};

/// Prints "Center: (…), Extents: (…)".
std::ostream& operator<<(std::ostream& out, const Bounds& bounds);

}  // namespace Engine
