#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/InputEvent.h"
#include "platform/input/KeyCode.h"
#include "platform/input/Touch.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace Engine {

class InputSource;
class Runtime;

/// The input of one runtime (`runtime.Service<InputState>()`; game code reads it through the
/// static `Input`). It changes only in the frame's Input phase, so Update, LateUpdate and frame
/// routines all read the same values within a frame.
///
/// Each Input phase: the edges of the previous frame clear (button and key down/up, scroll, the
/// pointer's movement; lifted touches go, the others turn Stationary), then the events held back
/// from the previous frame and those of every attached source, in the order they were added, are
/// applied in order.
///
/// A frame can show one edge per button, key and finger. When a source reports a press and its
/// release in the same frame (a quick click between two frames), the release and everything
/// reported after it wait for the next frame, so readers see a Down frame and then an Up frame;
/// nothing is lost and the order of events is kept. The same holds for a release followed by a
/// new press, and for a touch that begins and ends in one frame.
///
/// A press of a button that is already held and a release of one that is not change nothing; two
/// sources driving the same button share its one state.
///
/// Touches also drive the pointer when `simulateMouseWithTouches` is on (the default, as on mobile
/// engines, so pointer-only code works on a touch screen): the first finger down while no other
/// finger is, presses button 0 where it lands, moves the pointer as it moves and releases the
/// button where it lifts. The setting is read when a touch begins, so changing it does not strand
/// a held button.
class InputState {
public:
    /// How many pixels of movement make one unit of the pointer axes ("Mouse X", "Mouse Y"), and
    /// how many wheel steps make one unit of "Mouse ScrollWheel": the axes are the raw values × 0.1,
    /// the usual sensitivity of desktop engines.
    static constexpr float kAxisScale = 0.1f;
    /// A touch counts as a tap when it lifts within this many seconds of going down and within
    /// kTapSlopPixels of where it began; a touch that begins within kTapSeconds of a tap and within
    /// kTapSlopPixels of it continues that tap's count.
    static constexpr double kTapSeconds = 0.5;
    static constexpr float kTapSlopPixels = 20.0f;
    static constexpr int kMouseButtonCount = 3;

    explicit InputState(Runtime& runtime);
    ~InputState();
    InputState(const InputState&) = delete;
    InputState& operator=(const InputState&) = delete;

    /// Attaches `source`: it is polled from the next Input phase on. A source attached to another
    /// runtime moves here. Adding it twice changes nothing.
    void AddSource(InputSource& source);
    void RemoveSource(InputSource& source);
    std::size_t sourceCount() const;

    // Pointer ----------------------------------------------------------------------------------
    /// Held / went down this frame / went up this frame. Other buttons than 0-2 log an error (once
    /// per number) and read false.
    bool GetMouseButton(int button);
    bool GetMouseButtonDown(int button);
    bool GetMouseButtonUp(int button);
    /// Pixels, origin bottom-left, z = 0. It may lie outside the screen (a drag that left the
    /// window); it stays where it was last reported.
    Vector3 mousePosition() const { return Vector3(position_, 0.0f); }
    /// Pointer movement of this frame, in pixels.
    Vector2 mouseDelta() const { return position_ - frameStartPosition_; }
    /// Wheel steps of this frame (y away from the user is positive).
    Vector2 mouseScrollDelta() const { return scroll_; }
    /// "Mouse X", "Mouse Y" (pointer movement of this frame × kAxisScale) and "Mouse ScrollWheel"
    /// (vertical wheel steps × kAxisScale). Any other name reads 0 and logs one error per name.
    float GetAxis(std::string_view name);
    bool mousePresent() const;

    // Touches ----------------------------------------------------------------------------------
    /// Fingers of this frame, in the order they went down; lifted ones are still listed in the
    /// frame they lifted.
    int touchCount() const { return static_cast<int>(touches_.size()); }
    /// The touch at `index` (0 to touchCount() - 1). Another index logs an error and gives a touch
    /// with fingerId -1 in phase Canceled.
    Touch GetTouch(int index) const;
    bool touchSupported() const;
    bool simulateMouseWithTouches() const { return simulateMouseWithTouches_; }
    void SetSimulateMouseWithTouches(bool simulate) { simulateMouseWithTouches_ = simulate; }

    // Keys -------------------------------------------------------------------------------------
    /// `KeyCode::None` reads false; a value outside the enumeration logs an error and reads false.
    bool GetKey(KeyCode key);
    bool GetKeyDown(KeyCode key);
    bool GetKeyUp(KeyCode key);
    /// A key or a mouse button is held / went down this frame.
    bool anyKey() const;
    bool anyKeyDown() const;

    // Text -------------------------------------------------------------------------------------
    /// What was typed this frame, in order: the UTF-8 of every Text event, with '\b' for each
    /// Backspace press and '\n' for each Return press (key repeats included, so a held Backspace
    /// keeps deleting), as text input fields consume it. Other editing keys (Delete, arrows,
    /// Home, End) are read with GetKeyDown.
    const std::string& inputString() const { return inputString_; }

    /// Events waiting for the next frame (see the class comment).
    std::size_t deferredEventCount() const { return deferred_.size(); }

private:
    struct Edges {
        bool held = false;
        bool down = false;
        bool up = false;
    };
    struct TouchRecord {
        Touch touch;
        Vector2 beganAt;
        double beganStamp = 0;
        double changedStamp = 0;
        bool changedThisFrame = false;
    };
    struct TapMemory {
        bool valid = false;
        Vector2 position;
        double stamp = 0;
        int count = 0;
    };
    enum class Outcome { Applied, Deferred };

    void RunInputPhase();
    void BeginFrame();
    Outcome Apply(const InputEvent& event);
    Outcome ApplyButton(int button, bool press, Vector2 position);
    Outcome ApplyKey(KeyCode key, bool press);
    Outcome ApplyTouchBegin(int fingerId, Vector2 position);
    Outcome ApplyTouchMove(int fingerId, Vector2 position);
    Outcome ApplyTouchEnd(int fingerId, Vector2 position, bool canceled);
    TouchRecord* FindTouch(int fingerId);
    void MarkChanged(TouchRecord& record);
    bool CheckButton(int button);
    bool CheckKey(KeyCode key);
    void ForgetSources();

    Runtime& runtime_;
    std::uint64_t systemId_ = 0;
    std::vector<InputSource*> sources_;
    bool polling_ = false;
    std::vector<InputEvent> incoming_;
    std::deque<InputEvent> deferred_;
    /// Scratch of one frame's pass over the events, kept so a frame without input allocates nothing.
    std::vector<InputEvent> frameEvents_;
    double stamp_ = 0;

    std::array<Edges, kMouseButtonCount> buttons_{};
    std::array<Edges, kKeyCodeCount> keys_{};
    Vector2 position_;
    Vector2 frameStartPosition_;
    Vector2 scroll_;
    std::string inputString_;

    std::vector<TouchRecord> touches_;
    bool simulateMouseWithTouches_ = true;
    int pointerFinger_ = -1;
    TapMemory lastTap_;

    std::set<std::string, std::less<>> reportedAxes_;
    std::set<int> reportedButtons_;
    std::set<int> reportedKeys_;
};

}  // namespace Engine
