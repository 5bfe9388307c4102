/*
 * Holds the float colour's out-of-line parts: the throw behind its inline index operators,
 * printing of the raw, unclamped channels, and its reflection definition.
 */
#include "platform/math/Color.h"

#include <ostream>
#include <stdexcept>
#include <string>

#include "platform/reflect/Reflect.h"

namespace Engine {

void Color::ThrowBadIndex(int index) {
    throw std::out_of_range("Color index " + std::to_string(index) + " is out of range (0..3)");
}

std::ostream& operator<<(std::ostream& out, const Color& c) {
    return out << "RGBA(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ')';
}

}  // namespace Engine

ENGINE_REFLECT_DEFINE(Engine::Color);
