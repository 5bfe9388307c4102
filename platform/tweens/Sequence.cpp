/*
 * Turns building calls into AddToSequence calls on the manager, each with a start time and either
 * a tween or a callback. The timeline is kept in the manager's slot, whose duration marks its
 * current end. Once the manager is gone the calls do nothing, and each returns the sequence so
 * that calls chain.
 */
#include "platform/tweens/Sequence.h"

#include <cmath>
#include <string>

#include "platform/log/LogConsole.h"
#include "platform/tweens/TweenManager.h"

namespace Engine {

Sequence& Sequence::Append(const Tween& tween) {
    if (TweenManager* m = manager()) {
        if (const auto* slot = m->Find(index_, generation_)) {
            m->AddToSequence(*this, slot->duration, &tween, {}, false);
        }
    }
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    // The negated comparison also catches NaN, which fails every ordering test; isfinite then
    // rejects infinity.
    if (!(seconds >= 0.0f) || !std::isfinite(seconds)) {
        LogConsole::Error("An interval must be a finite number of seconds, not below zero; got " +
                          std::to_string(seconds));
        return *this;
    }
    if (TweenManager* m = manager()) {
        if (auto* slot = m->Find(index_, generation_)) {
            if (slot->started) {
                LogConsole::Error("A sequence takes no additions once it has started playing");
            } else {
                // Only the end moves: with a duration of 2 and an interval of 0.5, the next Append
                // starts at 2.5.
                slot->duration += seconds;
            }
        }
    }
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    if (TweenManager* m = manager()) {
        if (const auto* slot = m->Find(index_, generation_)) {
            m->AddToSequence(*this, slot->duration, nullptr, std::move(callback), false);
        }
    }
    return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
    if (TweenManager* m = manager()) {
        // The final true selects the joined position, so 0.0f is not a time on the timeline here.
        m->AddToSequence(*this, 0.0f, &tween, {}, true);
    }
    return *this;
}

Sequence& Sequence::Insert(float seconds, const Tween& tween) {
    if (TweenManager* m = manager()) {
        m->AddToSequence(*this, seconds, &tween, {}, false);
    }
    return *this;
}

Sequence& Sequence::InsertCallback(float seconds, std::function<void()> callback) {
    if (TweenManager* m = manager()) {
        m->AddToSequence(*this, seconds, nullptr, std::move(callback), false);
    }
    return *this;
}

}  // namespace Engine
