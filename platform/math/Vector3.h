#pragma once

#include <iosfwd>

#include <boost/describe/class.hpp>

#include "platform/math/Mathf.h"
#include "platform/math/Vector2.h"
#include "platform/reflect/ReflectDeclare.h"

namespace Engine {

/// A 3-D vector or point in the engine's left-handed space: x right, y up, z forward.
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float x, float y, float z) : x(x), y(y), z(z) {}
    /// A UI or screen point lifted into 3-D.
    constexpr explicit Vector3(const Vector2& v, float z = 0.0f) : x(v.x), y(v.y), z(z) {}
    /// Drops z.
    constexpr explicit operator Vector2() const { return {x, y}; }

    static const Vector3 zero;
    static const Vector3 one;
    static const Vector3 up;
    static const Vector3 down;
    static const Vector3 left;
    static const Vector3 right;
    static const Vector3 forward;
    static const Vector3 back;
    static const Vector3 positiveInfinity;
    static const Vector3 negativeInfinity;

    /// Component by index (0 = x, 1 = y, 2 = z); throws std::out_of_range for any other index.
    float operator[](int index) const {
        switch (index) {
            case 0:
                return x;
            case 1:
                return y;
            case 2:
                return z;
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
            default:
                ThrowBadIndex(index);
        }
    }

    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    /// Unit-length copy; vectors too short to have a reliable direction give zero.
    Vector3 normalized() const {
        const float length = magnitude();
        return length > 1e-5f ? Vector3(x / length, y / length, z / length) : Vector3();
    }
    void Normalize() { *this = normalized(); }
    static Vector3 Normalize(const Vector3& v) { return v.normalized(); }

    /// Exact component-wise equality; `==` is the tolerant comparison game code wants.
    constexpr bool Equals(const Vector3& other) const { return x == other.x && y == other.y && z == other.z; }

    constexpr void Scale(const Vector3& other) {
        x *= other.x;
        y *= other.y;
        z *= other.z;
    }

    static constexpr float Dot(const Vector3& a, const Vector3& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z;
    }
    /// The textbook cross product. In the left-handed frame Cross(right, up) == forward.
    static constexpr Vector3 Cross(const Vector3& a, const Vector3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(const Vector3& a, const Vector3& b);
    static constexpr Vector3 Scale(const Vector3& a, const Vector3& b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z};
    }
    static constexpr Vector3 Min(const Vector3& a, const Vector3& b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
    }
    static constexpr Vector3 Max(const Vector3& a, const Vector3& b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
    }
    /// `t` is clamped to [0, 1].
    static constexpr Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static constexpr Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    /// Steps towards `target` by at most `maxDistanceDelta` without overshooting; a negative
    /// delta moves away.
    static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta);
    /// `Mathf::SmoothDamp` per component (same arguments, same order), with the speed limit applied
    /// to the whole vector.
    static Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& currentVelocity,
                              float smoothTime, float maxSpeed = Mathf::Infinity,
                              float deltaTime = Time::deltaTime());
    /// Unsigned angle in degrees, [0, 180]; 0 if either vector is (near) zero.
    static float Angle(const Vector3& from, const Vector3& to);
    /// `Angle`, signed like `Quaternion::AngleAxis(angle, axis)`: positive when that rotation turns
    /// `from` towards `to` (forward to right about up is +90).
    static float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
    /// The part of `v` along `onNormal`; zero if `onNormal` is (near) zero.
    static Vector3 Project(const Vector3& v, const Vector3& onNormal);
    /// `v` with its component along `planeNormal` removed.
    static Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal);
    /// Mirrors `direction` off the plane with unit normal `normal`.
    static constexpr Vector3 Reflect(const Vector3& direction, const Vector3& normal) {
        const float factor = -2.0f * Dot(normal, direction);
        return {factor * normal.x + direction.x, factor * normal.y + direction.y,
                factor * normal.z + direction.z};
    }
    static Vector3 ClampMagnitude(const Vector3& v, float maxLength);

    constexpr Vector3& operator+=(const Vector3& o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr Vector3& operator-=(const Vector3& o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    constexpr Vector3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    constexpr Vector3& operator/=(float s) {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }

private:
    [[noreturn]] static void ThrowBadIndex(int index);
};

inline constexpr Vector3 Vector3::zero{0.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::one{1.0f, 1.0f, 1.0f};
inline constexpr Vector3 Vector3::up{0.0f, 1.0f, 0.0f};
inline constexpr Vector3 Vector3::down{0.0f, -1.0f, 0.0f};
inline constexpr Vector3 Vector3::left{-1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::right{1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::forward{0.0f, 0.0f, 1.0f};
inline constexpr Vector3 Vector3::back{0.0f, 0.0f, -1.0f};
inline constexpr Vector3 Vector3::positiveInfinity{Mathf::Infinity, Mathf::Infinity, Mathf::Infinity};
inline constexpr Vector3 Vector3::negativeInfinity{Mathf::NegativeInfinity, Mathf::NegativeInfinity,
                                                   Mathf::NegativeInfinity};

constexpr Vector3 operator+(const Vector3& a, const Vector3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
constexpr Vector3 operator-(const Vector3& a, const Vector3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
constexpr Vector3 operator-(const Vector3& v) {
    return {-v.x, -v.y, -v.z};
}
constexpr Vector3 operator*(const Vector3& v, float s) {
    return {v.x * s, v.y * s, v.z * s};
}
constexpr Vector3 operator*(float s, const Vector3& v) {
    return {v.x * s, v.y * s, v.z * s};
}
constexpr Vector3 operator/(const Vector3& v, float s) {
    return {v.x / s, v.y / s, v.z / s};
}

/// Tolerant equality: the points are closer than 1e-5 (squared distance below 1e-10).
constexpr bool operator==(const Vector3& a, const Vector3& b) {
    return (a - b).sqrMagnitude() < 1e-10f;
}
constexpr bool operator!=(const Vector3& a, const Vector3& b) {
    return !(a == b);
}

std::ostream& operator<<(std::ostream& out, const Vector3& v);

// Described so that scene files, tables and serializers read and write it by field.
BOOST_DESCRIBE_STRUCT(Vector3, (), (x, y, z))

}  // namespace Engine

ENGINE_REFLECT_DECLARE(Engine::Vector3);
