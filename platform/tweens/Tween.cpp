/*
 * Implements a tween handle that holds no playback state itself: an index and a generation name a
 * slot in the manager, and each call looks that slot up afresh. Plain settings go through Find,
 * while calls that affect timing or playback go through Control, which can refuse them. A failed
 * lookup leaves setters without effect and makes queries return false or zero. Slot pointers must
 * not be kept across calls that complete or rewind a tween, as the slot may be gone afterwards.
 */
#include "platform/tweens/Tween.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Time.h"
#include "platform/log/LogConsole.h"
#include "platform/scene/Object.h"
#include "platform/tweens/TweenCompletion.h"
#include "platform/tweens/TweenManager.h"

namespace Engine {

TweenManager* Tween::manager() const {
    // The weak reference expires with its owner, so a handle that outlives the manager gets null
    // here instead of a dangling pointer.
    const std::shared_ptr<TweenManager*> owner = owner_.lock();
    return owner ? *owner : nullptr;
}

Tween& Tween::SetEase(Ease ease) {
    if (TweenManager* m = manager()) {
        if (auto* slot = m->Find(index_, generation_)) {
            slot->ease = ease;
        }
    }
    return *this;
}

Tween& Tween::SetLoops(int count, LoopType type) {
    if (count < -1) {
        LogConsole::Error("A loop count is -1 (forever) or at least 0; got " + std::to_string(count));
        return *this;
    }
    if (TweenManager* m = manager()) {
        if (auto* slot = m->Control(*this, "SetLoops")) {
            // Zero is stored as one play, so a stored count is either -1 or at least 1 and Elapsed
            // can multiply by it.
            slot->loops = count == 0 ? 1 : count;
            slot->loopType = type;
        }
    }
    return *this;
}

Tween& Tween::SetRelative(bool relative) {
    if (TweenManager* m = manager()) {
        if (auto* slot = m->Find(index_, generation_)) {
            if (slot->started) {
                LogConsole::Error("SetRelative on a tween that has started is ignored");
            } else {
                slot->relative = relative;
            }
        }
    }
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (!(seconds >= 0.0f) || !std::isfinite(seconds)) {
        LogConsole::Error("A tween's delay must be a finite number of seconds, not below zero; got " +
                          std::to_string(seconds));
        return *this;
    }
    if (TweenManager* m = manager()) {
        if (auto* slot = m->Control(*this, "SetDelay")) {
            if (slot->started) {
                LogConsole::Error("SetDelay on a tween that has started is ignored");
            } else {
                slot->delay = seconds;
            }
        }
    }
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    if (TweenManager* m = manager()) {
        // The generation must be checked before calls_ is indexed, since the index alone could by
        // now belong to another tween.
        if (m->Find(index_, generation_)) {
            m->calls_[index_]->onComplete = std::move(callback);
        }
    }
    return *this;
}

Tween& Tween::SetAutoKill(bool autoKill) {
    if (TweenManager* m = manager()) {
        if (auto* slot = m->Find(index_, generation_)) {
            slot->autoKill = autoKill;
        }
    }
    return *this;
}

Tween& Tween::SetUpdate(bool unscaled) {
    if (TweenManager* m = manager()) {
        if (auto* slot = m->Find(index_, generation_)) {
            slot->unscaled = unscaled;
        }
    }
    return *this;
}

Tween& Tween::SetTarget(Object* target) {
    if (TweenManager* m = manager()) {
        if (auto* slot = m->Find(index_, generation_)) {
            slot->target = target ? target->Handle() : nullptr;
        }
    }
    return *this;
}

void Tween::Kill(bool complete) {
    TweenManager* m = manager();
    if (!m) {
        return;
    }
    auto* slot = m->Control(*this, "Kill");
    if (!slot) {
        return;
    }
    // An endless tween has no final state to jump to, so it is killed where it stands even when
    // completion was asked for.
    if (complete && slot->loops >= 0 && m->Live(*slot)) {
        m->CompleteNow(index_, generation_);
    }
    // Completing may already have released the slot. Release takes only an index, so without this
    // second lookup it could free a slot that has passed to another tween.
    if (m->Find(index_, generation_)) {
        m->Release(index_);
    }
}

void Tween::Complete() {
    TweenManager* m = manager();
    if (!m) {
        return;
    }
    if (auto* slot = m->Control(*this, "Complete"); slot && m->Live(*slot)) {
        m->CompleteNow(index_, generation_);
    }
}

void Tween::Pause() {
    if (TweenManager* m = manager()) {
        if (auto* slot = m->Control(*this, "Pause")) {
            slot->paused = true;
        }
    }
}

void Tween::Play() {
    if (TweenManager* m = manager()) {
        if (auto* slot = m->Control(*this, "Play")) {
            slot->paused = false;
        }
    }
}

void Tween::Restart() {
    TweenManager* m = manager();
    if (!m) {
        return;
    }
    auto* slot = m->Control(*this, "Restart");
    if (!slot || !m->Live(*slot)) {
        return;
    }
    // Rewinding comes first, while the slot still holds the time it had reached; the handle is
    // then looked up again before anything is written.
    m->Rewind(index_);
    if (!(slot = m->Find(index_, generation_))) {
        return;
    }
    // Time counts from before the delay, so zero makes the delay run again as well.
    slot->time = 0;
    slot->complete = false;
    slot->paused = false;
    slot->heldFrame = m->updating_ ? Time::frameCount() : -1;
}

bool Tween::IsActive() const {
    const TweenManager* m = manager();
    const auto* slot = m ? m->Find(index_, generation_) : nullptr;
    return slot && m->Live(*slot);
}

bool Tween::IsPlaying() const {
    const TweenManager* m = manager();
    const auto* slot = m ? m->Find(index_, generation_) : nullptr;
    // A tween still waiting out its delay counts as playing, because the delay is not checked.
    return slot && m->Live(*slot) && !slot->paused && !slot->complete;
}

bool Tween::IsComplete() const {
    const TweenManager* m = manager();
    const auto* slot = m ? m->Find(index_, generation_) : nullptr;
    // Once a finished tween's slot is released, the lookup fails and this returns false.
    return slot && slot->complete;
}

float Tween::Elapsed() const {
    const TweenManager* m = manager();
    const auto* slot = m ? m->Find(index_, generation_) : nullptr;
    if (!slot) {
        return 0.0f;
    }
    const double played = slot->time - slot->delay;
    // Finite loops cap the result at the whole run without the delay: with a duration of 2, 3
    // loops and a delay of 1, a time of 4.5 gives 3.5, and a time of 9 gives 6.
    const double span = slot->loops < 0 ? played : static_cast<double>(slot->duration) * slot->loops;
    return static_cast<float>(std::clamp(played, 0.0, span));
}

float Tween::Duration() const {
    const TweenManager* m = manager();
    const auto* slot = m ? m->Find(index_, generation_) : nullptr;
    // This is the length of a single loop, without the delay.
    return slot ? slot->duration : 0.0f;
}

TweenCompletion Tween::Completion() const {
    return TweenCompletion(*this);
}

}  // namespace Engine
