#pragma once

#include <boost/describe/class.hpp>

#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/reflect/ReflectDeclare.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteMaskInteraction.h"
#include "platform/resources/Sprite.h"

namespace Engine {

/// Draws a sprite as a flat picture in the x-y plane of its transform, facing -z, sized by the
/// sprite (pixels over pixels per unit) and placed by its pivot. `color` tints it (its alpha is
/// what fades change). Sprites draw after the 3-D scene, lower `sortingOrder` first, then farther
/// first; they test depth against the opaque scene but do not write it.
class SpriteRenderer : public Renderer {
public:
    Ref<Sprite> sprite;
    Color color = Color::white;
    bool flipX = false;
    bool flipY = false;
    int sortingOrder = 0;
    SpriteMaskInteraction maskInteraction = SpriteMaskInteraction::None;

    /// The sprite's rectangle in local units (before the transform), or empty without a sprite.
    Rect localRect() const;

private:
    void OnEnable() override;
    void OnDisable() override;

    BOOST_DESCRIBE_CLASS(SpriteRenderer, (Renderer),
                         (sprite, color, flipX, flipY, sortingOrder, maskInteraction), (), ())
};

}  // namespace Engine

ENGINE_REFLECT_DECLARE(Engine::SpriteRenderer);
