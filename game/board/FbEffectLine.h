#pragma once

#include <vector>

#include "platform/math/Color.h"
#include "platform/reflect/ReflectDeclare.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/tweens/Sequence.h"

namespace Engine {
class SpriteMask;
class SpriteRenderer;
}  // namespace Engine

namespace Oskel::Pennyroad {

/// The ownership outline round a bought estate: pieces in the owner's colour and a glow that
/// runs along them, two edges at a time, until the board is destroyed. The glow is one sequence
/// made when the outline is tinted and looped from then on (paused while the outline is switched
/// off): a tween per phase drives every edge of that phase, so an outline makes no tweens after
/// its first and advances one tween a frame.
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
    void OnEnable() override;
    void OnDisable() override;
    /// The glow's loop: every edge back at its start, then three phases of growing and shrinking.
    Engine::Sequence MakeGlow();
    /// Edge `edge`'s mask (its width and place along the edge) and glow (alpha and place).
    void PlaceEdge(int edge, float maskScaleX, float maskX, float glowAlpha, float glowX);
    /// Masks closed at the start of their edges, glows out of sight there.
    void PlaceAtStart();
    /// Phase `phase` of the loop at eased progress `p` (0 to 1): its growing edges open and
    /// brighten, its shrinking edges close towards their end and fade.
    void ApplyPhase(int phase, float p);

    Engine::Color _color = Engine::Color::white;
    Engine::Sequence _glow;

    BOOST_DESCRIBE_CLASS(FbEffectLine, (Engine::Behaviour), (_sprite, _mask, _glowing), (), ())
};

}  // namespace Oskel::Pennyroad

ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::FbEffectLine);
