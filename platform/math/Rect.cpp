/*
 * Prints a rect's four stored fields, negative sizes included, and defines the reflection that the
 * header declares.
 */
#include "platform/math/Rect.h"

#include <ostream>

#include "platform/reflect/Reflect.h"

namespace Engine {

std::ostream& operator<<(std::ostream& out, const Rect& r) {
    return out << "(x:" << r.x << ", y:" << r.y << ", width:" << r.width << ", height:" << r.height << ')';
}

}  // namespace Engine

ENGINE_REFLECT_DEFINE(Engine::Rect);
