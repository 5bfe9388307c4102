/*
 * Tints an estate's outline and runs an endless glow along its edges. Active colours the pieces
 * and restarts the glow routine, which resets the masks and glows and then steps through three
 * timed phases. Each phase only starts tweens; the routine's own waits keep the next phase from
 * starting before they have had their time.
 */
#include "game/board/FbEffectLine.h"

#include "platform/reflect/Reflect.h"
#include "platform/render/SpriteMask.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Transform.h"
#include "platform/tweens/Tweens.h"

ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::FbEffectLine);

namespace Oskel::Pennyroad {

namespace {

// Seconds per phase; with the 0.01 s reset, one cycle lasts about 0.01 + 3 × 0.5 = 1.51 s.
constexpr float kPhase = 0.5f;
constexpr float kMaskScale = 0.146082f;
constexpr float kEdgeStart = -0.62f;
constexpr float kEdgeEnd = 0.62f;
constexpr float kMaskMiddle = 0.0209f;

// The accessors hold a Ref and test it on each call, because the sprite may be destroyed while the
// fade is still running.
Engine::Tween FadeSprite(Engine::SpriteRenderer* sprite, float alpha, float duration) {
    Engine::Ref<Engine::SpriteRenderer> ref(sprite);
    return Engine::Tweens::Fade([ref] { return ref ? ref->color.a : 0.0f; },
                                [ref](float a) {
                                    if (ref) {
                                        ref->color.a = a;
                                    }
                                },
                                alpha, duration)
        .SetTarget(sprite);
}

}  // namespace

void FbEffectLine::Active(const Engine::Color& color) {
    _color = color;
    for (const auto& piece : _sprite) {
        if (Engine::SpriteRenderer* sprite = piece.get()) {
            sprite->color = color;
        }
    }
    // Without this stop, a second call would leave two glow loops driving the same masks and
    // glows.
    StopAllCoroutines();
    StartCoroutine(coroutine_glow());
}

// Indices past the end of a list are skipped, so an outline with fewer than four masks or glows
// still works; negative indices are not checked for.
void FbEffectLine::Phase(const std::vector<int>& growing, const std::vector<int>& shrinking, float growAlpha,
                         float duration) {
    for (int i : shrinking) {
        if (i < static_cast<int>(_mask.size())) {
            if (Engine::SpriteMask* mask = _mask[i].get()) {
                const Engine::Vector3 scale = mask->transform()->localScale();
                // Only the x scale closes to 0; y and z keep their values, so the mask narrows to
                // nothing as it slides to the far end.
                Engine::Tweens::Scale(mask->transform(), Engine::Vector3(0, scale.y, scale.z), duration);
                Engine::Tweens::LocalMoveX(mask->transform(), kEdgeEnd, duration);
            }
        }
        if (i < static_cast<int>(_glowing.size())) {
            if (Engine::SpriteRenderer* glow = _glowing[i].get()) {
                FadeSprite(glow, 0, duration);
            }
        }
    }
    for (int i : growing) {
        if (i < static_cast<int>(_mask.size())) {
            if (Engine::SpriteMask* mask = _mask[i].get()) {
                Engine::Tweens::Scale(mask->transform(), kMaskScale, duration);
                Engine::Tweens::LocalMoveX(mask->transform(), kMaskMiddle, duration);
            }
        }
        if (i < static_cast<int>(_glowing.size())) {
            if (Engine::SpriteRenderer* glow = _glowing[i].get()) {
                FadeSprite(glow, growAlpha, duration);
                Engine::Tweens::LocalMoveX(glow->transform(), kEdgeEnd, duration);
            }
        }
    }
}

// The loop has no exit of its own and runs until the routine is stopped.
Engine::Routine FbEffectLine::coroutine_glow() {
    for (;;) {
        for (const auto& ref : _mask) {
            if (Engine::SpriteMask* mask = ref.get()) {
                const Engine::Vector3 scale = mask->transform()->localScale();
                Engine::Tweens::Scale(mask->transform(), Engine::Vector3(0, scale.y, scale.z), 0.01f);
                Engine::Tweens::LocalMoveX(mask->transform(), kEdgeStart, 0.01f);
            }
        }
        for (const auto& ref : _glowing) {
            if (Engine::SpriteRenderer* glow = ref.get()) {
                FadeSprite(glow, 0, 0.01f);
                Engine::Tweens::LocalMoveX(glow->transform(), kEdgeStart, 0.01f);
            }
        }
        // Matches the length of the reset tweens, so the first phase starts from closed masks and
        // invisible glows at the near end.
        co_await Engine::WaitForSeconds{0.01f};
        Phase({0, 2}, {}, 1.0f, kPhase);
        co_await Engine::WaitForSeconds{kPhase};
        // The pairs overlap: edges 0 and 2 close while 1 and 3 open, so edge 0 is lit from about
        // 0.01 to 1.01 s and edge 1 from 0.51 to 1.51 s.
        Phase({1, 3}, {0, 2}, 0.8f, kPhase);
        co_await Engine::WaitForSeconds{kPhase};
        Phase({}, {1, 3}, 0, kPhase);
        co_await Engine::WaitForSeconds{kPhase};
    }
}

}  // namespace Oskel::Pennyroad
