#pragma once

#include <iosfwd>

#include <boost/describe/class.hpp>

#include "platform/math/Mathf.h"
#include "platform/reflect/ReflectDeclare.h"

namespace Engine {

/// A 2-D vector or point (UI positions, sizes, screen coordinates). y points up.
struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x, float y) : x(x), y(y) {}

    static const Vector2 zero;
    static const Vector2 one;
    static const Vector2 up;
    static const Vector2 down;
    static const Vector2 left;
    static const Vector2 right;

    /// Component by index (0 = x, 1 = y); throws std::out_of_range for any other index.
    float operator[](int index) const {
        switch (index) {
            case 0:
                return x;
            case 1:
                return y;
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
            default:
                ThrowBadIndex(index);
        }
    }

    constexpr float sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    /// Unit-length copy; vectors too short to have a reliable direction give zero.
    Vector2 normalized() const {
        const float length = magnitude();
        return length > 1e-5f ? Vector2(x / length, y / length) : Vector2();
    }
    void Normalize() { *this = normalized(); }
    static Vector2 Normalize(const Vector2& v) { return v.normalized(); }

    /// Exact component-wise equality; `==` is the tolerant comparison game code wants.
    constexpr bool Equals(const Vector2& other) const { return x == other.x && y == other.y; }

    constexpr void Scale(const Vector2& other) {
        x *= other.x;
        y *= other.y;
    }

    static constexpr float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
    static float Distance(const Vector2& a, const Vector2& b);
    static constexpr Vector2 Scale(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }
    static constexpr Vector2 Min(const Vector2& a, const Vector2& b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)};
    }
    static constexpr Vector2 Max(const Vector2& a, const Vector2& b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)};
    }
    /// `t` is clamped to [0, 1].
    static constexpr Vector2 Lerp(const Vector2& a, const Vector2& b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static constexpr Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    /// Steps towards `target` by at most `maxDistanceDelta` without overshooting.
    static Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta);
    /// Unsigned angle in degrees, [0, 180]; 0 if either vector is (near) zero.
    static float Angle(const Vector2& from, const Vector2& to);
    /// Angle in degrees, positive when `to` is counter-clockwise from `from`.
    static float SignedAngle(const Vector2& from, const Vector2& to);
    /// The vector rotated 90 degrees counter-clockwise.
    static constexpr Vector2 Perpendicular(const Vector2& v) { return {-v.y, v.x}; }
    static constexpr Vector2 Reflect(const Vector2& direction, const Vector2& normal) {
        const float factor = -2.0f * Dot(normal, direction);
        return {factor * normal.x + direction.x, factor * normal.y + direction.y};
    }
    static Vector2 ClampMagnitude(const Vector2& v, float maxLength);

    constexpr Vector2& operator+=(const Vector2& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vector2& operator-=(const Vector2& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr Vector2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    constexpr Vector2& operator/=(float s) {
        x /= s;
        y /= s;
        return *this;
    }

private:
    [[noreturn]] static void ThrowBadIndex(int index);
};

inline constexpr Vector2 Vector2::zero{0.0f, 0.0f};
inline constexpr Vector2 Vector2::one{1.0f, 1.0f};
inline constexpr Vector2 Vector2::up{0.0f, 1.0f};
inline constexpr Vector2 Vector2::down{0.0f, -1.0f};
inline constexpr Vector2 Vector2::left{-1.0f, 0.0f};
inline constexpr Vector2 Vector2::right{1.0f, 0.0f};

constexpr Vector2 operator+(const Vector2& a, const Vector2& b) {
    return {a.x + b.x, a.y + b.y};
}
constexpr Vector2 operator-(const Vector2& a, const Vector2& b) {
    return {a.x - b.x, a.y - b.y};
}
constexpr Vector2 operator-(const Vector2& v) {
    return {-v.x, -v.y};
}
constexpr Vector2 operator*(const Vector2& v, float s) {
    return {v.x * s, v.y * s};
}
constexpr Vector2 operator*(float s, const Vector2& v) {
    return {v.x * s, v.y * s};
}
constexpr Vector2 operator/(const Vector2& v, float s) {
    return {v.x / s, v.y / s};
}

/// Tolerant equality: the points are closer than 1e-5 (squared distance below 1e-10).
constexpr bool operator==(const Vector2& a, const Vector2& b) {
    return (a - b).sqrMagnitude() < 1e-10f;
}
constexpr bool operator!=(const Vector2& a, const Vector2& b) {
    return !(a == b);
}

std::ostream& operator<<(std::ostream& out, const Vector2& v);

// Described so that scene files, tables and serializers read and write it by field.
BOOST_DESCRIBE_STRUCT(Vector2, (), (x, y))

}  // namespace Engine

ENGINE_REFLECT_DECLARE(Engine::Vector2);
