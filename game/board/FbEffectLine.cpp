#include "game/board/FbEffectLine.h"

#include <algorithm>
#include <iterator>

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

// The loop's phases: edges that open and brighten to `growAlpha`, and edges that close and fade
// from the alpha they reached in the phase before.
struct Phase {
    int growing[2];
    int shrinking[2];
    float growAlpha;
    float shrinkAlpha;
};
constexpr int kNone = -1;
constexpr Phase kPhases[] = {
    {{0, 2}, {kNone, kNone}, 1.0f, 0.0f},
    {{1, 3}, {0, 2}, 0.8f, 1.0f},
    {{kNone, kNone}, {1, 3}, 0.0f, 0.8f},
};

float Lerp(float from, float to, float p) {
    return from + (to - from) * p;
}

void SetLocalX(Engine::Transform* transform, float x) {
    Engine::Vector3 position = transform->localPosition();
    position.x = x;
    transform->SetLocalPosition(position);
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

void FbEffectLine::PlaceEdge(int edge, float maskScaleX, float maskX, float glowAlpha, float glowX) {
    if (edge < static_cast<int>(_mask.size())) {
        if (Engine::SpriteMask* mask = _mask[edge].get()) {
            mask->transform()->SetLocalScale(Engine::Vector3(maskScaleX, kMaskScale, kMaskScale));
            SetLocalX(mask->transform(), maskX);
        }
    }
    if (edge < static_cast<int>(_glowing.size())) {
        if (Engine::SpriteRenderer* glow = _glowing[edge].get()) {
            glow->color.a = glowAlpha;
            SetLocalX(glow->transform(), glowX);
        }
    }
}

void FbEffectLine::PlaceAtStart() {
    const int edges = static_cast<int>(std::max(_mask.size(), _glowing.size()));
    for (int edge = 0; edge < edges; ++edge) {
        PlaceEdge(edge, 0, kEdgeStart, 0, kEdgeStart);
    }
}

void FbEffectLine::ApplyPhase(int phase, float p) {
    const Phase& step = kPhases[phase];
    for (int edge : step.growing) {
        if (edge >= 0) {
            PlaceEdge(edge, Lerp(0, kMaskScale, p), Lerp(kEdgeStart, kMaskMiddle, p),
                      Lerp(0, step.growAlpha, p), Lerp(kEdgeStart, kEdgeEnd, p));
        }
    }
    for (int edge : step.shrinking) {
        if (edge >= 0) {
            // The glow stays at the end of its edge, where it grew to, while it fades.
            PlaceEdge(edge, Lerp(kMaskScale, 0, p), Lerp(kMaskMiddle, kEdgeEnd, p),
                      Lerp(step.shrinkAlpha, 0, p), kEdgeEnd);
        }
    }
}

Engine::Sequence FbEffectLine::MakeGlow() {
    Engine::Sequence glow = Engine::Tweens::CreateSequence();
    const Engine::Ref<FbEffectLine> outline(this);
    // Each loop starts from the same places, whatever the last one (or the prefab) left.
    glow.InsertCallback(0, [outline] {
        if (outline) {
            outline->PlaceAtStart();
        }
    });
    for (int phase = 0; phase < static_cast<int>(std::size(kPhases)); ++phase) {
        // The phase's progress, eased as each edge's own tween would be.
        glow.Insert(kStart + static_cast<float>(phase) * kPhase,
                    Engine::Tweens::To([] { return 0.0f; },
                                       [outline, phase](float p) {
                                           if (outline) {
                                               outline->ApplyPhase(phase, p);
                                           }
                                       },
                                       1.0f, kPhase)
                        .SetTarget(this));
    }
    glow.SetLoops(-1).SetTarget(this);
    if (!isActiveAndEnabled()) {
        glow.Pause();
    }
    return glow;
}

}  // namespace Oskel::Pennyroad
