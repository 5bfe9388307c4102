/*
 * Builds a timeline of input events keyed by frame number and hands them over when polled. The
 * fluent calls turn the cursor into a concrete frame, check the event and put it into pending_;
 * gestures put in several events at frames counted from one start. Poll then moves everything due
 * out of pending_ into the caller's list. Refused input is logged and skipped, and the chain goes
 * on, so a script never stops halfway because of one bad call.
 */
#include "platform/input/ScriptedInput.h"

#include <cmath>
#include <string>

#include "platform/core/Time.h"
#include "platform/log/LogConsole.h"

namespace Engine {

namespace {

// The current frame counts as already begun, so a call made during frame 7 gets 8.
std::int64_t NextFrameToRun() {
    return Time::frameCount() + 1;
}

}  // namespace

ScriptedInput::ScriptedInput() : ScriptedInput(Capabilities{true, true, true}) {}

ScriptedInput::ScriptedInput(Capabilities capabilities) : capabilities_(capabilities) {}

// ---------------------------------------------------------------------------------------------
// The cursor

ScriptedInput& ScriptedInput::At(std::int64_t frame) {
    // A refused frame leaves cursor_ untouched, so a floating cursor stays floating and a pinned
    // one keeps its frame.
    if (frame < 1) {
        LogConsole::Error("ScriptedInput: frame " + std::to_string(frame) +
                          " never runs (the first frame is 1); the cursor stays at frame " +
                          std::to_string(this->frame()));
        return *this;
    }
    cursor_ = frame;
    return *this;
}

ScriptedInput& ScriptedInput::After(int frames) {
    if (frames < 0) {
        LogConsole::Error("ScriptedInput: After needs a number of frames of 0 or more, not " +
                          std::to_string(frames));
        return *this;
    }
    // frame() resolves a floating cursor first, so After always pins it, even with 0: After(0)
    // during frame 7 fixes the cursor at 8, and later events no longer follow the running frame.
    cursor_ = frame() + frames;
    return *this;
}

ScriptedInput& ScriptedInput::AtNextFrame() {
    // An empty cursor_ is the floating state; frame() then works out the next frame anew at each
    // call.
    cursor_.reset();
    return *this;
}

std::int64_t ScriptedInput::frame() const {
    return cursor_ ? *cursor_ : NextFrameToRun();
}

// ---------------------------------------------------------------------------------------------
// Events

bool ScriptedInput::Check(const InputEvent& event, const char* operation) const {
    const std::string_view problem = event.Problem();
    if (problem.empty()) {
        return true;
    }
    LogConsole::Error(std::string("ScriptedInput: ") + operation + " left out: " + std::string(problem));
    return false;
}

// Covers what Check on the opening event cannot see: the end position and the number of frames.
// The moves and the closing event are scheduled without a Check of their own, so a bad end point
// has to be caught here.
bool ScriptedInput::CheckGesture(Vector2 from, Vector2 to, int frames, const char* operation) const {
    if (frames < 1) {
        LogConsole::Error(std::string("ScriptedInput: ") + operation +
                          " needs 1 or more frames of movement, not " + std::to_string(frames));
        return false;
    }
    if (!std::isfinite(from.x) || !std::isfinite(from.y) || !std::isfinite(to.x) || !std::isfinite(to.y)) {
        LogConsole::Error(std::string("ScriptedInput: ") + operation +
                          " left out: the position is not finite");
        return false;
    }
    return true;
}

// Only a pinned cursor can be late, since a floating one resolves to the next frame itself. With
// the cursor at 3 while frame 5 runs, this warns and returns 6. cursor_ is not changed, so each
// later call at that cursor is moved and warned about again.
std::int64_t ScriptedInput::StartFrame() const {
    const std::int64_t wanted = frame();
    const std::int64_t next = NextFrameToRun();
    if (wanted >= next) {
        return wanted;
    }
    // A gesture moves as a whole, so its press and release stay frames apart.
    LogConsole::Warning("ScriptedInput: frame " + std::to_string(wanted) +
                        " has already begun; the input goes to frame " + std::to_string(next) + " on");
    return next;
}

// Stores without checking: callers pass a frame counted from StartFrame() and an event that passed
// Check or is built from values already checked.
void ScriptedInput::Schedule(std::int64_t frame, const InputEvent& event) {
    pending_.emplace(frame, event);
}

ScriptedInput& ScriptedInput::Add(const InputEvent& event) {
    // The check comes before StartFrame(), so a malformed event logs its error without a second
    // message about a late frame.
    if (Check(event, "an event")) {
        Schedule(StartFrame(), event);
    }
    return *this;
}

ScriptedInput& ScriptedInput::Press(int button, Vector2 position) {
    return Add(InputEvent::Press(button, position));
}

ScriptedInput& ScriptedInput::Release(int button, Vector2 position) {
    return Add(InputEvent::Release(button, position));
}

ScriptedInput& ScriptedInput::Move(Vector2 position) {
    return Add(InputEvent::Move(position));
}

ScriptedInput& ScriptedInput::Scroll(Vector2 delta) {
    return Add(InputEvent::Scroll(delta));
}

ScriptedInput& ScriptedInput::KeyDown(KeyCode key) {
    return Add(InputEvent::KeyDown(key));
}

ScriptedInput& ScriptedInput::Type(std::string_view utf8) {
    // Each event passes through Add on its own, so a malformed one is left out without stopping
    // the rest, and a late cursor warns once per event.
    for (const InputEvent& event : InputEvent::TextEvents(utf8)) {
        Add(event);
    }
    return *this;
}

ScriptedInput& ScriptedInput::KeyUp(KeyCode key) {
    return Add(InputEvent::KeyUp(key));
}

ScriptedInput& ScriptedInput::TouchBegin(int fingerId, Vector2 position) {
    return Add(InputEvent::TouchBegin(fingerId, position));
}

ScriptedInput& ScriptedInput::TouchMove(int fingerId, Vector2 position) {
    return Add(InputEvent::TouchMove(fingerId, position));
}

ScriptedInput& ScriptedInput::TouchEnd(int fingerId, Vector2 position) {
    return Add(InputEvent::TouchEnd(fingerId, position));
}

ScriptedInput& ScriptedInput::TouchCancel(int fingerId) {
    return Add(InputEvent::TouchCancel(fingerId));
}

// ---------------------------------------------------------------------------------------------
// Gestures

ScriptedInput& ScriptedInput::Click(Vector2 position, int button) {
    const InputEvent press = InputEvent::Press(button, position);
    // Checking the press is enough, as the release reuses its button and position. A refused press
    // schedules neither half, so no release is left without its press.
    if (Check(press, "Click")) {
        // Both halves count from this one resolved start. A click pinned to frame 3 while 5 runs
        // presses in 6 and releases in 7; resolving each half separately would put both in 6.
        const std::int64_t start = StartFrame();
        Schedule(start, press);
        Schedule(start + 1, InputEvent::Release(button, position));
    }
    return *this;
}

ScriptedInput& ScriptedInput::Tap(Vector2 position, int fingerId) {
    const InputEvent begin = InputEvent::TouchBegin(fingerId, position);
    if (Check(begin, "Tap")) {
        const std::int64_t start = StartFrame();
        Schedule(start, begin);
        Schedule(start + 1, InputEvent::TouchEnd(fingerId, position));
    }
    return *this;
}

ScriptedInput& ScriptedInput::KeyPress(KeyCode key) {
    const InputEvent down = InputEvent::KeyDown(key);
    if (Check(down, "KeyPress")) {
        const std::int64_t start = StartFrame();
        Schedule(start, down);
        Schedule(start + 1, InputEvent::KeyUp(key));
    }
    return *this;
}

// Dragging from (0, 0) to (40, 0) in 4 frames with the start at 5 presses in frame 5, moves to x =
// 10, 20, 30 and 40 in frames 6 to 9, and releases in frame 10.
ScriptedInput& ScriptedInput::Drag(Vector2 from, Vector2 to, int frames, int button) {
    const InputEvent press = InputEvent::Press(button, from);
    // Both checks run before anything is scheduled, so a refused drag leaves no partial gesture
    // behind. The short circuit keeps it to one error per call.
    if (!CheckGesture(from, to, frames, "Drag") || !Check(press, "Drag")) {
        return *this;
    }
    const std::int64_t start = StartFrame();
    Schedule(start, press);
    for (int step = 1; step <= frames; ++step) {
        // The last step lands exactly on `to`, whatever the rounding of the ones before.
        const Vector2 at =
            step == frames
                ? to
                : Vector2::LerpUnclamped(from, to, static_cast<float>(step) / static_cast<float>(frames));
        Schedule(start + step, InputEvent::Move(at));
    }
    // The sum starts from the 64-bit start, so adding a large frames value does not overflow an
    // int.
    Schedule(start + frames + 1, InputEvent::Release(button, to));
    return *this;
}

// Follows the same timetable as Drag: begin at the start, one move in each following frame, end
// one frame after the last move. All its events carry the same fingerId, which ties them to one
// touch.
ScriptedInput& ScriptedInput::TouchDrag(int fingerId, Vector2 from, Vector2 to, int frames) {
    const InputEvent begin = InputEvent::TouchBegin(fingerId, from);
    if (!CheckGesture(from, to, frames, "TouchDrag") || !Check(begin, "TouchDrag")) {
        return *this;
    }
    const std::int64_t start = StartFrame();
    Schedule(start, begin);
    for (int step = 1; step <= frames; ++step) {
        // Interpolates as Drag does, with the exact end point on the last step; keep the two loops
        // alike when changing either.
        const Vector2 at =
            step == frames
                ? to
                : Vector2::LerpUnclamped(from, to, static_cast<float>(step) / static_cast<float>(frames));
        Schedule(start + step, InputEvent::TouchMove(fingerId, at));
    }
    Schedule(start + frames + 1, InputEvent::TouchEnd(fingerId, to));
    return *this;
}

// ---------------------------------------------------------------------------------------------
// Handing over

void ScriptedInput::Poll(std::int64_t frame, std::vector<InputEvent>& events) {
    // upper_bound also takes in earlier frames, so events of a frame that was not polled arrive
    // late instead of staying behind. With events at 3, 5, 5 and 8, Poll(5) hands over the first
    // three and keeps the last.
    const auto end = pending_.upper_bound(frame);
    for (auto it = pending_.begin(); it != end; ++it) {
        events.push_back(it->second);
    }
    // Removing what was copied makes the handover happen once: polling the same frame again adds
    // nothing unless more was scheduled meanwhile.
    pending_.erase(pending_.begin(), end);
}

}  // namespace Engine
