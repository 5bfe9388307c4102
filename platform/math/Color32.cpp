/*
 * Implements the byte-per-channel colour: conversion from floats, checked indexing, blending and
 * printing. Both float-to-byte paths round through Mathf::RoundToInt, where an exact half goes to
 * the even neighbour, and they saturate instead of wrapping. Lerp only clamps t and hands over to
 * LerpUnclamped, so the channel arithmetic exists once.
 */
#include "platform/math/Color32.h"

#include <ostream>
#include <stdexcept>
#include <string>

#include "platform/reflect/Reflect.h"

namespace Engine {

namespace {

std::uint8_t ToByte(float channel) {
    // Clamping first keeps the int conversion defined; a NaN channel has no meaningful byte.
    if (!(channel > 0.0f)) {
        return 0;
    }
    if (channel >= 1.0f) {
        return 255;
    }
    // The channel is strictly between 0 and 1 here, so the result fits a byte: 0.5 gives 127.5,
    // which rounds to the even 128.
    return static_cast<std::uint8_t>(Mathf::RoundToInt(channel * 255.0f));
}

// Lerp in byte space can leave 0..255 when unclamped; such values saturate.
std::uint8_t LerpByte(std::uint8_t from, std::uint8_t to, float t) {
    // Widened to float so that a falling blend can go negative: from 200 to 100 at t = 3 gives
    // -100, stored as 0.
    const float value = static_cast<float>(from) + (static_cast<float>(to) - static_cast<float>(from)) * t;
    return static_cast<std::uint8_t>(Mathf::Clamp(Mathf::RoundToInt(value), 0, 255));
}

[[noreturn]] void ThrowBadIndex(int index) {
    throw std::out_of_range("Color32 index " + std::to_string(index) + " is out of range (0..3)");
}

}  // namespace

Color32::Color32(const Color& c) : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}

std::uint8_t Color32::operator[](int index) const {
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

std::uint8_t& Color32::operator[](int index) {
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

Color32 Color32::Lerp(const Color32& from, const Color32& to, float t) {
    return LerpUnclamped(from, to, Mathf::Clamp01(t));
}

Color32 Color32::LerpUnclamped(const Color32& from, const Color32& to, float t) {
    return {LerpByte(from.r, to.r, t), LerpByte(from.g, to.g, t), LerpByte(from.b, to.b, t),
            LerpByte(from.a, to.a, t)};
}

std::ostream& operator<<(std::ostream& out, const Color32& c) {
    // Without the casts a uint8_t would be streamed as a character, not a number.
    return out << "RGBA(" << static_cast<int>(c.r) << ", " << static_cast<int>(c.g) << ", "
               << static_cast<int>(c.b) << ", " << static_cast<int>(c.a) << ')';
}

}  // namespace Engine

ENGINE_REFLECT_DEFINE(Engine::Color32);
