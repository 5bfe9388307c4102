#pragma once

#include <vector>

#include "platform/math/Color.h"
#include "platform/reflect/ReflectDeclare.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

namespace Engine {
class SpriteMask;
class SpriteRenderer;
}  // namespace Engine

namespace Oskel::Pennyroad {

/// The ownership outline round a bought estate: pieces in the owner's colour and a glow that
/// runs along them, two edges at a time, until the board is destroyed.
class FbEffectLine : public Engine::Behaviour {
public:
    /// Outline pieces that take the owner's colour.
    std::vector<Engine::Ref<Engine::SpriteRenderer>> _sprite;
    /// Four masks that reveal the glow, one per edge.
    std::vector<Engine::Ref<Engine::SpriteMask>> _mask;
    /// Four glowing pieces, one per edge.
    std::vector<Engine::Ref<Engine::SpriteRenderer>> _glowing;

    /// Tints the outline in `color` and starts the glow.
    void Active(const Engine::Color& color);
    /// The colour given to the last Active.
    const Engine::Color& OwnerColor() const { return _color; }

private:
    Engine::Routine coroutine_glow();
    void Phase(const std::vector<int>& growing, const std::vector<int>& shrinking, float growAlpha,
               float duration);

    Engine::Color _color = Engine::Color::white;

    BOOST_DESCRIBE_CLASS(FbEffectLine, (Engine::Behaviour), (_sprite, _mask, _glowing), (), ())
};

}  // namespace Oskel::Pennyroad

ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::FbEffectLine);
