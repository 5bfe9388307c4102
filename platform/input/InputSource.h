#pragma once

#include <cstdint>
#include <vector>

#include "platform/input/InputEvent.h"

namespace Engine {

class InputState;

/// Something that produces input: the window host's SDL events, a scripted timeline in tests and
/// the autoplay mode. The input state polls every attached source once per frame, first thing in
/// the frame, and applies what they report in the order reported, so every reader in that frame
/// sees the same state.
///
/// A source attaches to one runtime's input state at a time (Input::AddSource). Either side may be
/// destroyed first: a destroyed source detaches itself, and a state that goes away with its runtime
/// lets go of its sources.
class InputSource {
public:
    /// What kind of devices the source stands for; Input::mousePresent and Input::touchSupported
    /// report what the attached sources offer.
    struct Capabilities {
        bool mouse = false;
        bool touch = false;
        bool keyboard = false;
    };

    InputSource() = default;
    InputSource(const InputSource&) = delete;
    InputSource& operator=(const InputSource&) = delete;
    virtual ~InputSource();

    /// Appends the events of frame `frame` (the Time::frameCount() that this frame's Update reads)
    /// to `events`, oldest first. Called once per frame, on the main thread.
    virtual void Poll(std::int64_t frame, std::vector<InputEvent>& events) = 0;
    virtual Capabilities capabilities() const = 0;

    /// True while attached to an input state.
    bool attached() const { return state_ != nullptr; }
    /// Stops being polled; events it reported earlier and that wait for a later frame still apply.
    void Detach();

private:
    friend class InputState;
    InputState* state_ = nullptr;
};

}  // namespace Engine
