#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/tweens/Ease.h"
#include "platform/tweens/LoopType.h"

namespace Engine {

class Object;
class TweenCompletion;
class TweenManager;

/// A weak handle to one tween (or sequence) of the runtime's TweenManager. Copies refer to the
/// same tween. Once the tween is killed, or has finished with auto-kill on (the default), or its
/// target was destroyed, the handle reads inactive and every call on it does nothing, so keeping
/// a handle to a finished tween and calling `Kill()` on it later is always safe.
///
/// Setters return the handle for chaining: `Tweens::Move(t, to, 1).SetEase(Ease::Linear).SetLoops(2)`.
/// The start value is read when the tween starts playing (after its delay), so `SetRelative` and
/// `SetDelay` only take effect before that.
class Tween {
public:
    /// An empty handle: inactive.
    Tween() = default;

    /// Shapes the progress; the default is Ease::OutQuad.
    Tween& SetEase(Ease ease);
    /// Plays `count` times in all (-1 = forever; 0 counts as 1). A count below -1 is an error.
    Tween& SetLoops(int count, LoopType type = LoopType::Restart);
    /// The end value is an offset from the start value instead of an absolute value.
    Tween& SetRelative(bool relative = true);
    /// Waits `seconds` before the first loop (once, not before every loop).
    Tween& SetDelay(float seconds);
    /// Runs once, after the last loop (never for a tween that loops forever or is killed without
    /// completing). Replaces an earlier callback.
    Tween& OnComplete(std::function<void()> callback);
    /// With auto-kill off, a finished tween stays alive (inactive handles stay active) so it can
    /// be restarted.
    Tween& SetAutoKill(bool autoKill);
    /// Unscaled: driven by real time, unaffected by Time::timeScale.
    Tween& SetUpdate(bool unscaled);
    /// The object the tween belongs to: `Tweens::Kill(target)` finds it, and when the target is
    /// destroyed the tween stops silently. Transform tweens start with their transform as target.
    Tween& SetTarget(Object* target);

    /// Stops and forgets the tween; with `complete` it first jumps to its end and runs its
    /// completion callback.
    void Kill(bool complete = false);
    /// Jumps to the end value and runs the completion callback (a tween that loops forever cannot
    /// complete: that logs an error).
    void Complete();
    void Pause();
    void Play();
    /// From the start value again (the delay included), playing.
    void Restart();

    /// Alive (not killed, not auto-killed, target alive).
    bool IsActive() const;
    /// Active, not paused and not complete.
    bool IsPlaying() const;
    /// Reached its end (stays true for a finished tween with auto-kill off until it restarts).
    bool IsComplete() const;
    /// Seconds played since the delay ended, all loops included.
    float Elapsed() const;
    /// Seconds of one loop.
    float Duration() const;
    /// Awaitable for frame routines: `co_await tween.Completion();` resumes when the tween has
    /// completed or stopped being active.
    TweenCompletion Completion() const;

    friend bool operator==(const Tween& a, const Tween& b) {
        return a.index_ == b.index_ && a.generation_ == b.generation_ && !a.owner_.owner_before(b.owner_) &&
               !b.owner_.owner_before(a.owner_);
    }

protected:
    friend class TweenManager;
    Tween(std::weak_ptr<TweenManager*> owner, std::uint32_t index, std::uint32_t generation)
        : owner_(std::move(owner)), index_(index), generation_(generation) {}
    /// The manager, or null when the runtime is gone.
    TweenManager* manager() const;

    std::weak_ptr<TweenManager*> owner_;
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

}  // namespace Engine
