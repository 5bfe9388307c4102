#pragma once

#include "platform/tweens/Tween.h"

namespace Engine {

/// What `Tween::Completion()` returns: a frame routine polls it once per frame through
/// `co_await`. Done once the tween has completed or is no longer active (killed, or its target
/// destroyed), so a routine never waits forever on a tween that died.
class TweenCompletion {
public:
    explicit TweenCompletion(Tween tween) : tween_(std::move(tween)) {}

    bool IsDone() const { return !tween_.IsActive() || tween_.IsComplete(); }
    /// True only when the tween actually reached its end (a killed one does not).
    bool IsCompleted() const { return tween_.IsActive() ? tween_.IsComplete() : false; }

private:
    Tween tween_;
};

}  // namespace Engine
