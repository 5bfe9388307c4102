#pragma once

#include <functional>

#include "platform/tweens/Tween.h"

namespace Engine {

/// A timeline of tweens, intervals and callbacks played as one tween (make one with
/// `Tweens::CreateSequence()`). Build it before it starts playing, that is in the frame it was
/// made; additions to a sequence that has started are refused with an error.
///
/// A tween added to a sequence is driven by the sequence only: its own delay and loops are part of
/// its span on the timeline, it must not loop forever, and calls on its own handle that control
/// playback (Pause, Play, Restart, Complete, Kill) are refused. Killing the sequence kills its
/// tweens. Callbacks run when the timeline passes their time going forward. Restarting rewinds
/// every tween to its start value, last first. Loops of type Incremental play as Restart.
class Sequence : public Tween {
public:
    Sequence() = default;

    /// Adds `tween` after everything added so far.
    Sequence& Append(const Tween& tween);
    /// Adds a pause after everything added so far.
    Sequence& AppendInterval(float seconds);
    /// Adds a call after everything added so far.
    Sequence& AppendCallback(std::function<void()> callback);
    /// Adds `tween` at the same time as the previously appended or joined tween.
    Sequence& Join(const Tween& tween);
    /// Adds `tween` at `seconds` from the start of the sequence.
    Sequence& Insert(float seconds, const Tween& tween);
    /// Adds a call at `seconds` from the start of the sequence.
    Sequence& InsertCallback(float seconds, std::function<void()> callback);

private:
    friend class TweenManager;
    using Tween::Tween;
};

}  // namespace Engine
