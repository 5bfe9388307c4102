/*
 * Puts enabled sprite renderers and sprite masks on the current render registry's lists and takes
 * them off when disabled; without a registry both steps do nothing. Both components measure their
 * sprite through the same function, so a mask and a picture with the same sprite get the same
 * local rectangle.
 */
#include "platform/render/SpriteRenderer.h"

#include "platform/camera/RenderRegistry.h"
#include "platform/reflect/Reflect.h"
#include "platform/render/SpriteMask.h"

ENGINE_REFLECT_DEFINE(Engine::SpriteMaskInteraction);
ENGINE_REFLECT_DEFINE(Engine::SpriteRenderer);
ENGINE_REFLECT_DEFINE(Engine::SpriteMask);

namespace Engine {

Rect SpriteLocalRect(const Sprite* sprite) {
    if (!sprite) {
        return {};
    }
    const Vector2 size = sprite->size();
    // The pivot is a fraction of the size: a 2 by 1 sprite with pivot (0.5, 0.5) gives x -1, y
    // -0.5.
    return {-sprite->pivot().x * size.x, -sprite->pivot().y * size.y, size.x, size.y};
}

Rect SpriteRenderer::localRect() const {
    return SpriteLocalRect(sprite.get());
}

void SpriteRenderer::OnEnable() {
    if (auto* registry = RenderRegistry::Current()) {
        RenderRegistry::Add(registry->spriteRenderers, this);
    }
}

void SpriteRenderer::OnDisable() {
    if (auto* registry = RenderRegistry::Current()) {
        RenderRegistry::Remove(registry->spriteRenderers, this);
    }
}

Rect SpriteMask::localRect() const {
    return SpriteLocalRect(sprite.get());
}

void SpriteMask::OnEnable() {
    if (auto* registry = RenderRegistry::Current()) {
        RenderRegistry::Add(registry->spriteMasks, this);
    }
}

void SpriteMask::OnDisable() {
    if (auto* registry = RenderRegistry::Current()) {
        RenderRegistry::Remove(registry->spriteMasks, this);
    }
}

}  // namespace Engine
