#pragma once

#include <cstdint>
#include <iosfwd>

#include <boost/describe/class.hpp>

#include "platform/math/Color.h"
#include "platform/reflect/ReflectDeclare.h"

namespace Engine {

/// A colour with one byte per channel, as textures and vertex colours store it.
struct Color32 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    constexpr Color32() = default;
    constexpr Color32(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a)
        : r(r), g(g), b(b), a(a) {}
    /// Each channel clamped to [0, 1], scaled to 0..255 and rounded to the nearest byte (NaN → 0).
    /// Explicit because it loses precision.
    explicit Color32(const Color& c);
    /// Each byte / 255: exact, so this direction is implicit.
    constexpr operator Color() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }

    /// Channel by index (0 = r ... 3 = a); throws std::out_of_range for any other index.
    std::uint8_t operator[](int index) const;
    std::uint8_t& operator[](int index);

    /// Channel-wise, rounded to the nearest byte; `t` is clamped to [0, 1].
    static Color32 Lerp(const Color32& from, const Color32& to, float t);
    static Color32 LerpUnclamped(const Color32& from, const Color32& to, float t);
};

constexpr bool operator==(const Color32& x, const Color32& y) {
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
}
constexpr bool operator!=(const Color32& x, const Color32& y) {
    return !(x == y);
}

/// Prints "RGBA(r, g, b, a)" with the bytes as numbers.
std::ostream& operator<<(std::ostream& out, const Color32& c);

// Described so that scene files, tables and serializers read and write it by field.
BOOST_DESCRIBE_STRUCT(Color32, (), (r, g, b, a))

}  // namespace Engine

ENGINE_REFLECT_DECLARE(Engine::Color32);
