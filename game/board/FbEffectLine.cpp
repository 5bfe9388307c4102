#include "game/board/FbEffectLine.h"

#include "platform/reflect/Reflect.h"
#include "platform/render/SpriteMask.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Transform.h"
#include "platform/tweens/Tweens.h"

ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::FbEffectLine);

namespace Oskel::Pennyroad {

namespace {

constexpr float kPhase = 0.5f;
// The first phase begins a moment after the loop's start, as the edges are placed.
constexpr float kStart = 0.01f;
constexpr float kMaskScale = 0.146082f;
constexpr float kEdgeStart = -0.62f;
constexpr float kEdgeEnd = 0.62f;
constexpr float kMaskMiddle = 0.0209f;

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
    _glow.Kill();
    _glow = MakeGlow();
}

void FbEffectLine::OnEnable() {
    _glow.Play();
}

void FbEffectLine::OnDisable() {
    _glow.Pause();
}

void FbEffectLine::PlaceAtStart() {
    for (const auto& ref : _mask) {
        if (Engine::SpriteMask* mask = ref.get()) {
            Engine::Transform* transform = mask->transform();
            transform->SetLocalScale(Engine::Vector3(0, kMaskScale, kMaskScale));
            Engine::Vector3 position = transform->localPosition();
            position.x = kEdgeStart;
            transform->SetLocalPosition(position);
        }
    }
    for (const auto& ref : _glowing) {
        if (Engine::SpriteRenderer* glow = ref.get()) {
            glow->color.a = 0;
            Engine::Vector3 position = glow->transform()->localPosition();
            position.x = kEdgeStart;
            glow->transform()->SetLocalPosition(position);
        }
    }
}

void FbEffectLine::AddPhase(Engine::Sequence& glow, float at, const std::vector<int>& growing,
                            const std::vector<int>& shrinking, float growAlpha, float duration) {
    for (int i : shrinking) {
        if (i < static_cast<int>(_mask.size())) {
            if (Engine::SpriteMask* mask = _mask[i].get()) {
                // A shrinking mask has grown to its full (uniform) scale in the phase before.
                glow.Insert(at, Engine::Tweens::Scale(mask->transform(),
                                                      Engine::Vector3(0, kMaskScale, kMaskScale), duration));
                glow.Insert(at, Engine::Tweens::LocalMoveX(mask->transform(), kEdgeEnd, duration));
            }
        }
        if (i < static_cast<int>(_glowing.size())) {
            if (Engine::SpriteRenderer* piece = _glowing[i].get()) {
                glow.Insert(at, FadeSprite(piece, 0, duration));
            }
        }
    }
    for (int i : growing) {
        if (i < static_cast<int>(_mask.size())) {
            if (Engine::SpriteMask* mask = _mask[i].get()) {
                glow.Insert(at, Engine::Tweens::Scale(mask->transform(), kMaskScale, duration));
                glow.Insert(at, Engine::Tweens::LocalMoveX(mask->transform(), kMaskMiddle, duration));
            }
        }
        if (i < static_cast<int>(_glowing.size())) {
            if (Engine::SpriteRenderer* piece = _glowing[i].get()) {
                glow.Insert(at, FadeSprite(piece, growAlpha, duration));
                glow.Insert(at, Engine::Tweens::LocalMoveX(piece->transform(), kEdgeEnd, duration));
            }
        }
    }
}

Engine::Sequence FbEffectLine::MakeGlow() {
    Engine::Sequence glow = Engine::Tweens::CreateSequence();
    // Each loop starts from the same places, whatever the last one (or the prefab) left.
    glow.InsertCallback(0, [outline = Engine::Ref<FbEffectLine>(this)] {
        if (outline) {
            outline->PlaceAtStart();
        }
    });
    AddPhase(glow, kStart, {0, 2}, {}, 1.0f, kPhase);
    AddPhase(glow, kStart + kPhase, {1, 3}, {0, 2}, 0.8f, kPhase);
    AddPhase(glow, kStart + 2 * kPhase, {}, {1, 3}, 0, kPhase);
    glow.SetLoops(-1).SetTarget(this);
    if (!isActiveAndEnabled()) {
        glow.Pause();
    }
    return glow;
}

}  // namespace Oskel::Pennyroad
