#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string_view>

#include "platform/input/InputSource.h"

namespace Engine {

/// A timeline of input for tests and the autoplay mode: pointer buttons, pointer moves, the wheel,
/// keys and touches, each at a frame number. Attach it with Input::AddSource; it hands each
/// event to the input state in the Input phase of its frame, so behaviours see it in that
/// frame's Update.
///
/// Frame numbers are Time::frameCount() values: the first frame a host runs is frame 1. Events go
/// to the "cursor": by default the next frame to run (decided when the event is added, so a call
/// from an Update goes to the frame after it); At() pins the cursor to a frame and After() moves it
/// on, until AtNextFrame() lets it float again. The helpers spanning several frames start at the
/// cursor and leave it where it was.
///
///     script.At(3).Press(0, {10, 10}).After(2).Release(0, {10, 10});  // down in 3, up in 5
///     script.AtNextFrame().Click({640, 360});                          // down next frame, up after
///
/// Events of the same frame keep the order they were added in. Input for a frame that has already
/// begun goes to the next frame instead (with a warning); a gesture moves as a whole, keeping its
/// frames apart. Events the input state cannot show in their frame (a release in the frame of its
/// press) wait there for the following frame.
/// Main thread only.
class ScriptedInput : public InputSource {
public:
    /// Stands for a mouse, a touch screen and a keyboard at once.
    ScriptedInput();
    explicit ScriptedInput(Capabilities capabilities);

    // The cursor ---------------------------------------------------------------------------------
    /// Following events go to `frame` (1 or more; anything else logs an error and changes nothing).
    ScriptedInput& At(std::int64_t frame);
    /// Moves the cursor `frames` frames past where it is now (0 or more).
    ScriptedInput& After(int frames);
    /// Following events go to the next frame to run, wherever that is when they are added.
    ScriptedInput& AtNextFrame();
    /// The frame the next event goes to.
    std::int64_t frame() const;

    // Single events at the cursor; malformed ones (InputEvent::Problem) log an error and are left out.
    /// Moves the pointer to `position`, then presses `button` (0 left, 1 right, 2 middle).
    ScriptedInput& Press(int button, Vector2 position);
    /// Moves the pointer to `position`, then releases `button`.
    ScriptedInput& Release(int button, Vector2 position);
    ScriptedInput& Move(Vector2 position);
    ScriptedInput& Scroll(Vector2 delta);
    ScriptedInput& KeyDown(KeyCode key);
    ScriptedInput& KeyUp(KeyCode key);
    ScriptedInput& TouchBegin(int fingerId, Vector2 position);
    ScriptedInput& TouchMove(int fingerId, Vector2 position);
    ScriptedInput& TouchEnd(int fingerId, Vector2 position);
    ScriptedInput& TouchCancel(int fingerId);
    ScriptedInput& Add(const InputEvent& event);
    /// Typed text at the cursor: one Text event per code point, all in the cursor's frame.
    ScriptedInput& Type(std::string_view utf8);

    // Gestures from the cursor on --------------------------------------------------------------
    /// A click at a screen point: press at the cursor's frame, release in the next.
    ScriptedInput& Click(Vector2 position, int button = 0);
    /// A finger tap: down at the cursor's frame, up in the next. With the engine simulating the
    /// mouse with touches this is also a click of button 0.
    ScriptedInput& Tap(Vector2 position, int fingerId = 0);
    /// A key stroke: down at the cursor's frame, up in the next.
    ScriptedInput& KeyPress(KeyCode key);
    /// Press at `from` at the cursor's frame; in each of the next `frames` frames move an equal
    /// step, reaching `to` in the last; release at `to` in the frame after. `frames` is 1 or more.
    ScriptedInput& Drag(Vector2 from, Vector2 to, int frames, int button = 0);
    /// The same with a finger: begin, `frames` frames of moves, end.
    ScriptedInput& TouchDrag(int fingerId, Vector2 from, Vector2 to, int frames);

    /// Events not yet handed over.
    std::size_t pendingCount() const { return pending_.size(); }
    /// True when every event has been handed over (a routine can wait on it with WaitUntil).
    bool IsDone() const { return pending_.empty(); }
    /// Forgets the events not yet handed over.
    void Clear() { pending_.clear(); }

    void Poll(std::int64_t frame, std::vector<InputEvent>& events) override;
    Capabilities capabilities() const override { return capabilities_; }
    void SetCapabilities(Capabilities capabilities) { capabilities_ = capabilities; }

private:
    /// The cursor's frame, or the next frame to run when that one has already begun.
    std::int64_t StartFrame() const;
    void Schedule(std::int64_t frame, const InputEvent& event);
    bool Check(const InputEvent& event, const char* operation) const;
    bool CheckGesture(Vector2 from, Vector2 to, int frames, const char* operation) const;

    Capabilities capabilities_;
    std::optional<std::int64_t> cursor_;
    /// Ordered by frame; events of one frame in the order they were added (multimap inserts at the
    /// end of an equal range).
    std::multimap<std::int64_t, InputEvent> pending_;
};

}  // namespace Engine
