#pragma once

#include <iosfwd>

#include "platform/math/Ray.h"
#include "platform/math/Vector3.h"

namespace Engine {

/// The plane of points p with Dot(normal, p) + distance == 0; `normal` is unit length and points
/// to the plane's positive side. Degenerate input (a zero normal, collinear points) leaves a zero
/// normal: every point is then on the same side and no ray hits the plane.
struct Plane {
    Vector3 normal = Vector3::up;
    float distance = 0.0f;

    /// The ground plane through the origin, facing up.
    constexpr Plane() = default;
    /// Through `point`, facing along `inNormal`.
    Plane(const Vector3& inNormal, const Vector3& point) { SetNormalAndPosition(inNormal, point); }
    /// Facing along `inNormal`, `distance` from the origin (measured against the normal).
    Plane(const Vector3& inNormal, float distance) : normal(inNormal.normalized()), distance(distance) {}
    /// Through three points; the normal follows the left-hand rule a → b → c (clockwise as seen
    /// from the side it faces).
    Plane(const Vector3& a, const Vector3& b, const Vector3& c) { Set3Points(a, b, c); }

    void SetNormalAndPosition(const Vector3& inNormal, const Vector3& point) {
        normal = inNormal.normalized();
        distance = -Vector3::Dot(normal, point);
    }
    void Set3Points(const Vector3& a, const Vector3& b, const Vector3& c) {
        normal = Vector3::Cross(b - a, c - a).normalized();
        distance = -Vector3::Dot(normal, a);
    }

    /// The same plane facing the other way.
    constexpr Plane flipped() const {
        Plane p;
        p.normal = -normal;
        p.distance = -distance;
        return p;
    }
    constexpr void Flip() { *this = flipped(); }
    /// Moves the plane by `offset` (the normal is unchanged).
    constexpr void Translate(const Vector3& offset) { distance -= Vector3::Dot(normal, offset); }

    /// Signed distance: positive on the side the normal points to.
    constexpr float GetDistanceToPoint(const Vector3& point) const {
        return Vector3::Dot(normal, point) + distance;
    }
    /// True on the positive side; points on the plane are not on it.
    constexpr bool GetSide(const Vector3& point) const { return GetDistanceToPoint(point) > 0.0f; }
    constexpr bool SameSide(const Vector3& a, const Vector3& b) const { return GetSide(a) == GetSide(b); }
    constexpr Vector3 ClosestPointOnPlane(const Vector3& point) const {
        return point - normal * GetDistanceToPoint(point);
    }

    /// Where `ray` meets the plane. Returns true with `enter` = the distance along the ray for a hit
    /// in front of the origin. A ray pointing away gets false with a negative `enter` (the hit
    /// behind it); a ray parallel to the plane gets false with `enter` = 0.
    bool Raycast(const Ray& ray, float& enter) const;
};

/// Prints "(normal:(…), distance:…)".
std::ostream& operator<<(std::ostream& out, const Plane& plane);

}  // namespace Engine
