/*
 * Provides a four-float value type with component-wise arithmetic, most of it constexpr and
 * inline. The length functions all build on sqrMagnitude(), and the free operators work on copies
 * while the compound ones change the object in place. Equality comes in two strengths, exact
 * through Equals and tolerant through `==`. The fields are also described to Boost.Describe, so a
 * new field has to be added to that list as well as to the arithmetic.
 */
#pragma once

#include <iosfwd>

#include <boost/describe/class.hpp>

#include "platform/math/Mathf.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/reflect/ReflectDeclare.h"

namespace Engine {

/// A 4-D vector: matrix rows and columns, homogeneous points, packed shader parameters.
struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vector4() = default;
    constexpr Vector4(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}
    /// w defaults to 0 (a direction); pass 1 for a homogeneous point.
    constexpr explicit Vector4(const Vector3& v, float w = 0.0f) : x(v.x), y(v.y), z(v.z), w(w) {}
    // Explicit, like the Vector3 constructor and the conversions back, so a change of dimension
    // has to be spelled out at the call.
    constexpr explicit Vector4(const Vector2& v, float z = 0.0f, float w = 0.0f)
        : x(v.x), y(v.y), z(z), w(w) {}
    /// Drops w (no projective divide).
    constexpr explicit operator Vector3() const { return {x, y, z}; }
    constexpr explicit operator Vector2() const { return {x, y}; }

    // Only declared here, because the type is still incomplete inside its own body; the constexpr
    // definitions follow the class.
    static const Vector4 zero;
    static const Vector4 one;
    static const Vector4 positiveInfinity;
    static const Vector4 negativeInfinity;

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
                // ThrowBadIndex is [[noreturn]], which is why no return statement has to follow
                // the switch.
                ThrowBadIndex(index);
        }
    }
    // Returns a reference, so `v[2] = 5` writes z. The const overload returns a copy of the
    // component instead.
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

    constexpr float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    /// Unit-length copy; vectors too short to have a reliable direction give zero.
    Vector4 normalized() const {
        const float length = magnitude();
        // (0, 0, 0, 2) has length 2 and becomes (0, 0, 0, 1). A NaN length fails the comparison
        // too and gives zero, so the division runs only with a length above 1e-5.
        return length > 1e-5f ? Vector4(x / length, y / length, z / length, w / length) : Vector4();
    }
    // Changes this vector, while the static overload leaves its argument alone and returns the
    // result. Both go through normalized() and share its rule for short vectors.
    void Normalize() { *this = normalized(); }
    static Vector4 Normalize(const Vector4& v) { return v.normalized(); }

    /// Exact component-wise equality; `==` is the tolerant comparison game code wants.
    constexpr bool Equals(const Vector4& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }

    constexpr void Scale(const Vector4& o) {
        x *= o.x;
        y *= o.y;
        z *= o.z;
        w *= o.w;
    }

    static constexpr float Dot(const Vector4& a, const Vector4& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    static float Distance(const Vector4& a, const Vector4& b);
    static constexpr Vector4 Scale(const Vector4& a, const Vector4& b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
    }
    static constexpr Vector4 Min(const Vector4& a, const Vector4& b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z), Mathf::Min(a.w, b.w)};
    }
    static constexpr Vector4 Max(const Vector4& a, const Vector4& b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z), Mathf::Max(a.w, b.w)};
    }
    /// `t` is clamped to [0, 1].
    static constexpr Vector4 Lerp(const Vector4& a, const Vector4& b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    // A `t` outside [0, 1] extrapolates along the same line: from 2 to 6 with t = 1.5 a component
    // becomes 2 + 4 * 1.5 = 8.
    static constexpr Vector4 LerpUnclamped(const Vector4& a, const Vector4& b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    }
    static Vector4 MoveTowards(const Vector4& current, const Vector4& target, float maxDistanceDelta);
    /// The part of `v` along `onNormal`; zero if `onNormal` is (near) zero.
    static Vector4 Project(const Vector4& v, const Vector4& onNormal);

    constexpr Vector4& operator+=(const Vector4& o) {
        x += o.x;
        y += o.y;
        z += o.z;
        w += o.w;
        return *this;
    }
    constexpr Vector4& operator-=(const Vector4& o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        w -= o.w;
        return *this;
    }
    constexpr Vector4& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        w *= s;
        return *this;
    }
    constexpr Vector4& operator/=(float s) {
        x /= s;
        y /= s;
        z /= s;
        w /= s;
        return *this;
    }

private:
    // Kept out of line so that this header needs neither <stdexcept> nor <string>.
    [[noreturn]] static void ThrowBadIndex(int index);
};

// inline lets every source that includes the header share one object, and constexpr makes the
// constants usable in constant expressions.
inline constexpr Vector4 Vector4::zero{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Vector4 Vector4::one{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Vector4 Vector4::positiveInfinity{Mathf::Infinity, Mathf::Infinity, Mathf::Infinity,
                                                   Mathf::Infinity};
inline constexpr Vector4 Vector4::negativeInfinity{Mathf::NegativeInfinity, Mathf::NegativeInfinity,
                                                   Mathf::NegativeInfinity, Mathf::NegativeInfinity};

constexpr Vector4 operator+(const Vector4& a, const Vector4& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
constexpr Vector4 operator-(const Vector4& a, const Vector4& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}
constexpr Vector4 operator-(const Vector4& v) {
    return {-v.x, -v.y, -v.z, -v.w};
}
constexpr Vector4 operator*(const Vector4& v, float s) {
    return {v.x * s, v.y * s, v.z * s, v.w * s};
}
constexpr Vector4 operator*(float s, const Vector4& v) {
    return {v.x * s, v.y * s, v.z * s, v.w * s};
}
constexpr Vector4 operator/(const Vector4& v, float s) {
    return {v.x / s, v.y / s, v.z / s, v.w / s};
}

/// Tolerant equality: squared distance below 1e-10.
constexpr bool operator==(const Vector4& a, const Vector4& b) {
    // The limit is on the squared distance, so vectors closer than about 1e-5 are equal: a
    // difference of 8e-6 in x gives 6.4e-11. The relation is not transitive, as two such steps add
    // up to 1.6e-5 and 2.56e-10, which is unequal. Do not use it to group or to key values.
    return (a - b).sqrMagnitude() < 1e-10f;
}
constexpr bool operator!=(const Vector4& a, const Vector4& b) {
    // Defined as the negation, so the two operators cannot disagree, even when a component is NaN.
    return !(a == b);
}

std::ostream& operator<<(std::ostream& out, const Vector4& v);

// Described so that scene files, tables and serializers read and write it by field.
BOOST_DESCRIBE_STRUCT(Vector4, (), (x, y, z, w))

}  // namespace Engine

// Stands outside the namespace and names the type in full; the matching ENGINE_REFLECT_DEFINE is
// in the source file.
ENGINE_REFLECT_DECLARE(Engine::Vector4);
