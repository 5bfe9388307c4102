#pragma once

#include <iosfwd>

#include <boost/describe/class.hpp>

#include "platform/math/Vector3.h"
#include "platform/reflect/ReflectDeclare.h"

namespace Engine {

/// A rotation, stored as x, y, z, w (w is the scalar part). Default-constructed it is the identity,
/// so a rotation nobody set does nothing instead of collapsing everything to a point.
///
/// Euler angles are in degrees and are applied z first, then x, then y:
/// `Euler(x, y, z) == AngleAxis(y, up) * AngleAxis(x, right) * AngleAxis(z, forward)`.
/// Positive angles follow the left-hand rule: yaw +90 turns forward to right, pitch +90 turns
/// forward to down, roll +90 turns up to left.
struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}

    static const Quaternion identity;

    /// Component by index (0 = x ... 3 = w); throws std::out_of_range for any other index.
    float operator[](int index) const {
        switch (index) {
            case 0:
                return x;
            case 1:
                return y;
            case 2:
                return z;
            case 3:
                return w;
            default:
                ThrowBadIndex(index);
        }
    }
    float& operator[](int index) {
        switch (index) {
            case 0:
                return x;
            case 1:
                return y;
            case 2:
                return z;
            case 3:
                return w;
            default:
                ThrowBadIndex(index);
        }
    }

    /// Euler angles in degrees, each in [0, 360). Near pitch ±90 (gimbal lock) the roll is folded
    /// into the yaw and reads back as 0.
    Vector3 eulerAngles() const;
    /// Unit-length copy; a (near) zero quaternion gives the identity. A quaternion already of unit
    /// length within float rounding comes back unchanged, so normalising is idempotent and a
    /// rotation saved and read again keeps its exact digits.
    Quaternion normalized() const;
    void Normalize() { *this = normalized(); }
    static Quaternion Normalize(const Quaternion& q) { return q.normalized(); }
    /// Angle in degrees, [0, 360], and unit axis; the identity gives angle 0 about the x axis.
    void ToAngleAxis(float& angleDegrees, Vector3& axis) const;

    /// Exact component-wise equality; `==` compares rotations with a tolerance.
    constexpr bool Equals(const Quaternion& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }

    static constexpr float Dot(const Quaternion& a, const Quaternion& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    /// Rotation of `degrees` about `axis` (need not be unit length; a zero axis gives the identity).
    static Quaternion AngleAxis(float degrees, const Vector3& axis);
    static Quaternion Euler(float xDegrees, float yDegrees, float zDegrees);
    static Quaternion Euler(const Vector3& degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
    /// The opposite rotation (for non-unit input: the multiplicative inverse).
    static Quaternion Inverse(const Quaternion& q);
    /// The angle in degrees, [0, 180], between two rotations.
    static float Angle(const Quaternion& a, const Quaternion& b);
    /// Spherical interpolation along the shorter arc; `t` is clamped to [0, 1]. The result is unit
    /// length and may be the negated quaternion of `b` at t = 1 (the same rotation).
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    /// Normalised linear interpolation along the shorter arc: cheaper than `Slerp`, not constant speed.
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    /// The rotation whose forward (+z) is `forward` and whose up is as close to `up` as it can be.
    /// A zero `forward` gives the identity. When `forward` is parallel to `up`, the result is the
    /// smallest turn from +z to `forward`.
    static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::up);
    /// The smallest rotation that turns direction `from` onto direction `to`; for opposite
    /// directions a half turn about an axis perpendicular to `from`. Zero input gives the identity.
    static Quaternion FromToRotation(const Vector3& from, const Vector3& to);
    /// Turns `from` towards `to` by at most `maxDegreesDelta`, stopping at `to`.
    static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta);

private:
    [[noreturn]] static void ThrowBadIndex(int index);
};

inline constexpr Quaternion Quaternion::identity{0.0f, 0.0f, 0.0f, 1.0f};

/// Composition: `a * b` applies `b` first, then `a`.
constexpr Quaternion operator*(const Quaternion& a, const Quaternion& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

/// Rotates `v` by the unit quaternion `q`.
constexpr Vector3 operator*(const Quaternion& q, const Vector3& v) {
    // v' = v + w t + q.xyz x t, with t = 2 q.xyz x v: the expanded q v q*, without building a matrix.
    const Vector3 axis(q.x, q.y, q.z);
    const Vector3 t = 2.0f * Vector3::Cross(axis, v);
    return v + q.w * t + Vector3::Cross(axis, t);
}

constexpr Quaternion& operator*=(Quaternion& a, const Quaternion& b) {
    return a = a * b;
}

/// True when both describe the same rotation within about 0.16 degrees (q and -q are equal).
constexpr bool operator==(const Quaternion& a, const Quaternion& b) {
    return Mathf::Abs(Quaternion::Dot(a, b)) > 1.0f - 1e-6f;
}
constexpr bool operator!=(const Quaternion& a, const Quaternion& b) {
    return !(a == b);
}

std::ostream& operator<<(std::ostream& out, const Quaternion& q);

// Described so that scene files, tables and serializers read and write it by field.
BOOST_DESCRIBE_STRUCT(Quaternion, (), (x, y, z, w))

}  // namespace Engine

ENGINE_REFLECT_DECLARE(Engine::Quaternion);
