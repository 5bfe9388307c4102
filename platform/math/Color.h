#pragma once

#include <iosfwd>

#include <boost/describe/class.hpp>

#include "platform/math/Mathf.h"
#include "platform/reflect/ReflectDeclare.h"

namespace Engine {

/// A colour with float channels, nominally 0..1 (values outside are kept: HDR tints, additive
/// maths). Default-constructed it is transparent black.
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    constexpr Color() = default;
    constexpr Color(float r, float g, float b, float a = 1.0f) : r(r), g(g), b(b), a(a) {}

    static const Color red;
    static const Color green;
    static const Color blue;
    static const Color white;
    static const Color black;
    /// A warm yellow (1, 235/255, 4/255), the shade authored content expects, not pure (1, 1, 0).
    static const Color yellow;
    static const Color cyan;
    static const Color magenta;
    static const Color gray;
    static const Color grey;
    /// Transparent black.
    static const Color clear;

    /// Channel by index (0 = r ... 3 = a); throws std::out_of_range for any other index.
    float operator[](int index) const {
        switch (index) {
            case 0:
                return r;
            case 1:
                return g;
            case 2:
                return b;
            case 3:
                return a;
            default:
                ThrowBadIndex(index);
        }
    }
    float& operator[](int index) {
        switch (index) {
            case 0:
                return r;
            case 1:
                return g;
            case 2:
                return b;
            case 3:
                return a;
            default:
                ThrowBadIndex(index);
        }
    }

    /// Perceived brightness (Rec. 601 weights).
    constexpr float grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
    constexpr float maxColorComponent() const { return Mathf::Max(Mathf::Max(r, g), b); }

    /// Exact channel equality; `==` allows the usual small tolerance.
    constexpr bool Equals(const Color& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }

    /// `t` is clamped to [0, 1].
    static constexpr Color Lerp(const Color& from, const Color& to, float t) {
        return LerpUnclamped(from, to, Mathf::Clamp01(t));
    }
    static constexpr Color LerpUnclamped(const Color& from, const Color& to, float t) {
        return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
                from.a + (to.a - from.a) * t};
    }

private:
    [[noreturn]] static void ThrowBadIndex(int index);
};

inline constexpr Color Color::red{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::green{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Color Color::blue{0.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::white{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::black{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::yellow{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
inline constexpr Color Color::cyan{0.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::magenta{1.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::gray{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::grey{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::clear{0.0f, 0.0f, 0.0f, 0.0f};

constexpr Color operator+(const Color& x, const Color& y) {
    return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a};
}
constexpr Color operator-(const Color& x, const Color& y) {
    return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a};
}
/// Channel-wise product (tinting).
constexpr Color operator*(const Color& x, const Color& y) {
    return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
}
constexpr Color operator*(const Color& c, float s) {
    return {c.r * s, c.g * s, c.b * s, c.a * s};
}
constexpr Color operator*(float s, const Color& c) {
    return c * s;
}
constexpr Color operator/(const Color& c, float s) {
    return {c.r / s, c.g / s, c.b / s, c.a / s};
}
constexpr Color& operator+=(Color& x, const Color& y) {
    return x = x + y;
}
constexpr Color& operator-=(Color& x, const Color& y) {
    return x = x - y;
}
constexpr Color& operator*=(Color& x, const Color& y) {
    return x = x * y;
}
constexpr Color& operator*=(Color& c, float s) {
    return c = c * s;
}
constexpr Color& operator/=(Color& c, float s) {
    return c = c / s;
}

/// Tolerant equality: the channels, as a 4-vector, differ by less than 1e-5.
constexpr bool operator==(const Color& x, const Color& y) {
    const Color d = x - y;
    return d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a < 1e-10f;
}
constexpr bool operator!=(const Color& x, const Color& y) {
    return !(x == y);
}

/// Prints "RGBA(r, g, b, a)".
std::ostream& operator<<(std::ostream& out, const Color& c);

// Described so that scene files, tables and serializers read and write it by field.
BOOST_DESCRIBE_STRUCT(Color, (), (r, g, b, a))

}  // namespace Engine

ENGINE_REFLECT_DECLARE(Engine::Color);
