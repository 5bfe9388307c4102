#pragma once

#include <boost/describe/class.hpp>

#include "platform/math/Rect.h"
#include "platform/reflect/ReflectDeclare.h"
#include "platform/resources/Sprite.h"
#include "platform/scene/Behaviour.h"

namespace Engine {

/// Marks part of the screen with the shape of a sprite (its pixels whose alpha is above
/// `alphaCutoff`), placed like a SpriteRenderer would place it. The mask itself is never seen;
/// sprites with a mask interaction draw only inside or only outside the union of all running masks.
class SpriteMask : public Behaviour {
public:
    Ref<Sprite> sprite;
    float alphaCutoff = 0.2f;

    /// The sprite's rectangle in local units, or empty without a sprite.
    Rect localRect() const;

private:
    void OnEnable() override;
    void OnDisable() override;

    BOOST_DESCRIBE_CLASS(SpriteMask, (Behaviour), (sprite, alphaCutoff), (), ())
};

/// The local rectangle of `sprite` drawn by a sprite component: its size in units, offset by its
/// pivot. Empty for a null sprite.
Rect SpriteLocalRect(const Sprite* sprite);

}  // namespace Engine

ENGINE_REFLECT_DECLARE(Engine::SpriteMask);
