/*
 * Builds a sprite from a texture and a rectangle, and throws std::invalid_argument if the scale or
 * border could not be drawn sensibly.
 */
#include "platform/resources/Sprite.h"

#include <cmath>
#include <stdexcept>

#include "platform/reflect/Reflect.h"

ENGINE_REFLECT_DEFINE(Engine::Sprite);

namespace Engine {

Sprite::Sprite(std::string name, Texture2D* texture, const Rect& rect, const Vector2& pivot,
               float pixelsPerUnit, const Vector4& border)
    : Object(std::move(name)),
      texture_(texture),
      rect_(rect),
      pivot_(pivot),
      pixelsPerUnit_(pixelsPerUnit),
      border_(border) {
    // Written as a negated comparison so that NaN is refused too; size() divides by this value.
    if (!(pixelsPerUnit > 0.0f)) {
        throw std::invalid_argument("Sprite: pixelsPerUnit must be positive");
    }
    for (float edge : {border.x, border.y, border.z, border.w}) {
        if (!std::isfinite(edge) || edge < 0.0f) {
            throw std::invalid_argument("Sprite: a border edge must be a finite width of 0 or more");
        }
    }
    // Opposite edges may meet but not overlap: in a rectangle 32 wide, 16 + 16 passes and 20 + 16
    // throws.
    if (border.x + border.z > rect.width || border.y + border.w > rect.height) {
        throw std::invalid_argument("Sprite: the border is wider than the picture");
    }
}

}  // namespace Engine
