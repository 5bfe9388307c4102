#include "platform/resources/Sprite.h"

#include <stdexcept>

#include "platform/reflect/Reflect.h"

ENGINE_REFLECT_DEFINE(Engine::Sprite);

namespace Engine {

Sprite::Sprite(std::string name, Texture2D* texture, const Rect& rect, const Vector2& pivot,
               float pixelsPerUnit)
    : Object(std::move(name)), texture_(texture), rect_(rect), pivot_(pivot), pixelsPerUnit_(pixelsPerUnit) {
    if (!(pixelsPerUnit > 0.0f)) {
        throw std::invalid_argument("Sprite: pixelsPerUnit must be positive");
    }
}

}  // namespace Engine
