/*
 * Drives the engine's input through whole frames and checks what the static Input calls report
 * after each one. The fixture attaches a ScriptedInput to the Runtime; a test queues events on it,
 * Frame() runs the headless host once, and the test then reads buttons, keys, pointer, axes and
 * touches. Events placed on one frame can still show over several, because a second edge of the
 * same button or key waits for the next frame. Bad reads and malformed events are checked through
 * the captured log, so each test starts with a fresh capture and Runtime.
 */
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/host/HeadlessHost.h"
#include "platform/input/Input.h"
#include "platform/input/InputState.h"
#include "platform/input/ScriptedInput.h"
#include "platform/log/ScopedLogCapture.h"
#include "platform/scene/Runtime.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

struct Edges {
    bool held = false;
    bool down = false;
    bool up = false;
    bool operator==(const Edges&) const = default;
};

// Lets a failed EXPECT_EQ print the three flags by name; without it the test library falls back to
// raw bytes.
std::ostream& operator<<(std::ostream& out, const Edges& e) {
    return out << "{held " << e.held << ", down " << e.down << ", up " << e.up << "}";
}

constexpr Edges kIdle{false, false, false};
// A press sets held and down together, while a release in kUp has held already false. Held
// therefore covers the frame of the press but not the frame of the release.
constexpr Edges kDown{true, true, false};
constexpr Edges kHeld{true, false, false};
constexpr Edges kUp{false, false, true};

Edges ButtonEdges(int button) {
    return {Input::GetMouseButton(button), Input::GetMouseButtonDown(button),
            Input::GetMouseButtonUp(button)};
}

Edges KeyEdges(KeyCode key) {
    return {Input::GetKey(key), Input::GetKeyDown(key), Input::GetKeyUp(key)};
}

// Input stays as the Input phase left it until the next frame begins, so reading it after a
// frame reads what that frame's Update saw (the Behaviour test below checks that directly).
class InputStateTest : public ::testing::Test {
protected:
    // The source attaches to the running engine, which exists by now because the members are built
    // before SetUp runs.
    void SetUp() override { Input::AddSource(script); }
    void Frame() { host.RunFrames(1); }

    // The order of these members matters. The log is built first and destroyed last, so it also
    // captures what the Runtime logs while starting and ending, and the script goes away while the
    // Runtime still exists.
    ScopedLogCapture log;
    Runtime runtime;
    // Each frame lasts 0.1 s, and the touch deltaTime values expected below are multiples of it.
    HeadlessHost host{runtime, 0.1};
    ScriptedInput script;
};

TEST_F(InputStateTest, PressHoldReleaseShowsEachEdgeInItsFrameOnly) {
    struct Device {
        const char* name;
        std::function<void(ScriptedInput&)> press;
        std::function<void(ScriptedInput&)> release;
        std::function<Edges()> read;
    };
    // The lambdas below capture this by reference, so it has to stay alive as long as the device
    // table.
    const Vector2 at{5, 5};
    const std::vector<Device> devices{
        {"left button", [&](ScriptedInput& s) { s.Press(0, at); },
         [&](ScriptedInput& s) { s.Release(0, at); }, [] { return ButtonEdges(0); }},
        {"right button", [&](ScriptedInput& s) { s.Press(1, at); },
         [&](ScriptedInput& s) { s.Release(1, at); }, [] { return ButtonEdges(1); }},
        {"middle button", [&](ScriptedInput& s) { s.Press(2, at); },
         [&](ScriptedInput& s) { s.Release(2, at); }, [] { return ButtonEdges(2); }},
        {"Escape", [](ScriptedInput& s) { s.KeyDown(KeyCode::Escape); },
         [](ScriptedInput& s) { s.KeyUp(KeyCode::Escape); }, [] { return KeyEdges(KeyCode::Escape); }},
        {"F11", [](ScriptedInput& s) { s.KeyDown(KeyCode::F11); },
         [](ScriptedInput& s) { s.KeyUp(KeyCode::F11); }, [] { return KeyEdges(KeyCode::F11); }},
    };
    // Pressed in the next frame (A), released three frames later (D).
    const std::vector<Edges> expected{kDown, kHeld, kHeld, kUp, kIdle};
    for (const Device& device : devices) {
        SCOPED_TRACE(device.name);
        device.press(script.AtNextFrame());
        // After counts from the cursor that AtNextFrame just set. With the press in frame N the
        // release lands in N + 3, which is index 3 of the expected edges.
        device.release(script.After(3));
        for (std::size_t frame = 0; frame < expected.size(); ++frame) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            Frame();
            EXPECT_EQ(device.read(), expected[frame]);
            // Mouse buttons count for anyKey and anyKeyDown as well, so the same expectation holds
            // for the three buttons and the two keys.
            EXPECT_EQ(Input::anyKey(), expected[frame].held);
            EXPECT_EQ(Input::anyKeyDown(), expected[frame].down);
        }
    }
    // No device leaks into another: after every press and release nothing reads held.
    for (int button = 0; button < 3; ++button) {
        EXPECT_EQ(ButtonEdges(button), kIdle);
    }
    EXPECT_TRUE(log.Sink().Texts(LogLevel::Error).empty());
}

// A button shows one edge per frame. With a press at p and a release at q queued for the same
// frame, the first frame reads down at p, the second up at q, and the third is idle with the
// pointer still at q.
TEST_F(InputStateTest, EdgesQueuedForOneFrameSpreadOverConsecutiveFrames) {
    const Vector2 p{10, 10};
    const Vector2 q{40, 20};
    struct Case {
        const char* name;
        std::function<void(ScriptedInput&)> script;
        std::vector<Edges> frames;  // button 0 in frames 1, 2, ...
        std::vector<Vector2> positions;
    };
    const std::vector<Case> cases{
        {"press and release",
         [&](ScriptedInput& s) { s.Press(0, p).Release(0, q); },
         {kDown, kUp, kIdle},
         {p, q, q}},
        {"press, release, press",
         [&](ScriptedInput& s) { s.Press(0, p).Release(0, p).Press(0, q); },
         {kDown, kUp, kDown, kHeld},
         {p, p, q, q}},
        // Everything after a held-back release waits with it, so a move after the release is not
        // seen before the release.
        {"press, release, move",
         [&](ScriptedInput& s) { s.Press(0, p).Release(0, p).Move(q); },
         {kDown, kUp},
         {p, q}},
        {"a tap's touch",
         [&](ScriptedInput& s) { s.TouchBegin(0, p).TouchEnd(0, q); },
         {kDown, kUp, kIdle},
         {p, q, q}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Everything in a case is queued for a single frame, so any spreading seen below is done
        // by InputState and not by the script.
        c.script(script.AtNextFrame());
        for (std::size_t frame = 0; frame < c.frames.size(); ++frame) {
            SCOPED_TRACE("frame " + std::to_string(frame + 1));
            Frame();
            EXPECT_EQ(ButtonEdges(0), c.frames[frame]);
            EXPECT_TRUE(Input::mousePosition().Equals(Vector3(c.positions[frame])));
        }
        // By the last listed frame the queue must be empty, or leftovers would run into the next
        // case.
        EXPECT_EQ(runtime.Service<InputState>().deferredEventCount(), 0u);
        script.AtNextFrame().Release(0, p);  // the next case starts with the button up
        // The second case ends with the button held. One frame takes the release and its up edge,
        // and the other brings the button back to idle.
        host.RunFrames(2);
    }

    script.KeyDown(KeyCode::Return).KeyUp(KeyCode::Return);
    Frame();
    EXPECT_EQ(KeyEdges(KeyCode::Return), kDown);
    // Keys follow the same rule as buttons: the press has been applied and the release is the one
    // event still waiting.
    EXPECT_EQ(runtime.Service<InputState>().deferredEventCount(), 1u);
    Frame();
    EXPECT_EQ(KeyEdges(KeyCode::Return), kUp);
}

TEST_F(InputStateTest, PositionIsReportedPixelsAndAxesAreThisFramesMovement) {
    script.At(1).Move({100, 50}).Scroll({0, 2});
    // Scrolls within a frame add up: {1, 1} and {0, 1} give {1, 2}. The pointer axes measure from
    // the previous frame's position, so X is (130 - 100) × 0.1 = 3 and Y is (40 - 50) × 0.1 = -1.
    script.At(2).Move({130, 40}).Scroll({1, 1}).Scroll({0, 1});
    Frame();
    EXPECT_TRUE(Input::mousePosition().Equals(Vector3(100, 50, 0)));
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 10.0f);  // from the origin, × 0.1
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), 5.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.2f);

    Frame();
    EXPECT_TRUE(Input::mousePosition().Equals(Vector3(130, 40, 0)));
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 3.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -1.0f);
    EXPECT_TRUE(Input::mouseScrollDelta().Equals(Vector2(1, 2)));
    // The wheel axis follows the vertical part alone, 2 × 0.1; the horizontal 1 does not enter it.
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.2f);

    Frame();  // nothing reported: the pointer stays, the movement and the wheel are over
    EXPECT_TRUE(Input::mousePosition().Equals(Vector3(130, 40, 0)));
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);
    EXPECT_EQ(Input::GetAxis("Mouse Y"), 0.0f);
    EXPECT_TRUE(Input::mouseScrollDelta().Equals(Vector2::zero));

    // A position off the screen is kept as reported; the reader decides what it means.
    script.Move({-1, 800});
    Frame();
    EXPECT_TRUE(Input::mousePosition().Equals(Vector3(-1, 800, 0)));
}

TEST_F(InputStateTest, TouchGoesThroughItsPhasesOverADrag) {
    script.At(1).TouchBegin(3, {100, 100});
    // Two moves in one frame merge into one Moved phase. Its delta runs from where the finger was
    // in frame 1 to the last position: (120 - 100, 105 - 100) = (20, 5).
    script.At(2).TouchMove(3, {110, 100}).TouchMove(3, {120, 105});
    // frame 3: nothing, the finger rests
    script.At(4).TouchEnd(3, {125, 105});
    struct Expected {
        TouchPhase phase;
        Vector2 position;
        Vector2 delta;
        // Time since the touch last changed, not the length of the frame. The finger moves in
        // frame 2, rests in frame 3 and lifts in frame 4, so the Ended touch reports 2 × 0.1 = 0.2
        // s.
        float deltaTime;
        Edges button;
    };
    const std::vector<Expected> frames{
        {TouchPhase::Began, {100, 100}, {0, 0}, 0.0f, kDown},
        {TouchPhase::Moved, {120, 105}, {20, 5}, 0.1f, kHeld},
        {TouchPhase::Stationary, {120, 105}, {0, 0}, 0.1f, kHeld},
        {TouchPhase::Ended, {125, 105}, {5, 0}, 0.2f, kUp},
    };
    for (std::size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        Frame();
        // An assert rather than an expect, because GetTouch(0) on an empty list logs an error and
        // returns a neutral touch, which would blur the real failure.
        ASSERT_EQ(Input::touchCount(), 1);
        const Touch touch = Input::GetTouch(0);
        EXPECT_EQ(touch.fingerId, 3);
        EXPECT_EQ(touch.phase, frames[i].phase);
        EXPECT_TRUE(touch.position.Equals(frames[i].position)) << touch.position;
        EXPECT_TRUE(touch.deltaPosition.Equals(frames[i].delta)) << touch.deltaPosition;
        EXPECT_NEAR(touch.deltaTime, frames[i].deltaTime, 1e-6);
        EXPECT_EQ(touch.tapCount, 1);
        // The only finger drives the pointer.
        EXPECT_EQ(ButtonEdges(0), frames[i].button);
        EXPECT_TRUE(Input::mousePosition().Equals(Vector3(frames[i].position)));
    }
    // A lifted finger is still listed in the frame of its Ended phase and is dropped when the next
    // frame begins.
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputStateTest, OnlyTheFirstFingerDrivesThePointer) {
    script.At(1).TouchBegin(0, {10, 10});
    script.At(2).TouchBegin(1, {200, 200});
    // The second finger's move comes first here, yet the pointer must take finger 0's position:
    // (20 - 10) × 0.1 gives the 1.0 on Mouse X below.
    script.At(3).TouchMove(1, {250, 200}).TouchMove(0, {20, 10});
    script.At(4).TouchCancel(0);
    script.At(5).TouchEnd(1, {250, 200});
    host.RunFrames(2);
    // Both fingers are down after two frames, but button 0 reads held, not down, so the second
    // finger caused no new press.
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);  // in the order they went down
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    EXPECT_EQ(ButtonEdges(0), kHeld);
    EXPECT_TRUE(Input::mousePosition().Equals(Vector3(10, 10, 0)));

    Frame();
    EXPECT_TRUE(Input::mousePosition().Equals(Vector3(20, 10, 0)));
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 1.0f);

    Frame();  // the pointer's finger is lost: button 0 goes up where the finger last was
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    EXPECT_EQ(ButtonEdges(0), kUp);
    EXPECT_TRUE(Input::mousePosition().Equals(Vector3(20, 10, 0)));

    Frame();  // the second finger never became the pointer
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(ButtonEdges(0), kIdle);
    EXPECT_TRUE(Input::mousePosition().Equals(Vector3(20, 10, 0)));
}

TEST_F(InputStateTest, TouchesLeaveThePointerAloneWhenNotSimulatingTheMouse) {
    Input::SetSimulateMouseWithTouches(false);
    script.Tap({300, 300});
    Frame();
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(ButtonEdges(0), kIdle);
    // The tap at (300, 300) is counted as a touch while the pointer stays at the origin, where it
    // began.
    EXPECT_TRUE(Input::mousePosition().Equals(Vector3::zero));
}

// Equal messages are logged once, whichever call causes them: the second read of Horizontal and
// the second call with button 3 add nothing. A different name or number gets its own line.
TEST_F(InputStateTest, BadReadsLogOnceAndReadNeutral) {
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    EXPECT_EQ(Input::GetAxis("Jump"), 0.0f);
    EXPECT_FALSE(Input::GetMouseButton(3));
    EXPECT_FALSE(Input::GetMouseButtonDown(3));
    EXPECT_FALSE(Input::GetMouseButtonUp(-1));
    EXPECT_FALSE(Input::GetKey(static_cast<KeyCode>(999)));
    // None is a valid argument that reads released, so it has no entry in the expected errors.
    EXPECT_FALSE(Input::GetKey(KeyCode::None));
    const Touch none = Input::GetTouch(0);
    // The neutral touch has an id that no real finger can have, since negative ids are refused,
    // and a phase that counts as over.
    EXPECT_EQ(none.fingerId, -1);
    EXPECT_EQ(none.phase, TouchPhase::Canceled);

    const std::vector<std::string> expected{
        "Input: there is no axis named \"Horizontal\" (the axes are \"Mouse X\", \"Mouse Y\" and \"Mouse "
        "ScrollWheel\")",
        "Input: there is no axis named \"Jump\" (the axes are \"Mouse X\", \"Mouse Y\" and \"Mouse "
        "ScrollWheel\")",
        "Input: there is no mouse button 3 (0 is left, 1 right, 2 middle)",
        "Input: there is no mouse button -1 (0 is left, 1 right, 2 middle)",
        "Input: 999 is not a key code",
        "Input: no touch at index 0 (there are 0)",
    };
    // Comparing the whole list checks the order and the number of messages as well as their text.
    EXPECT_EQ(log.Sink().Texts(LogLevel::Error), expected);
}

TEST_F(InputStateTest, MalformedEventsFromASourceAreDroppedWithAnError) {
    // Hands over events exactly as built. ScriptedInput could not be used here because it refuses
    // malformed events before InputState gets to see them.
    struct RawSource : InputSource {
        std::vector<InputEvent> events;
        void Poll(std::int64_t, std::vector<InputEvent>& out) override {
            out.insert(out.end(), events.begin(), events.end());
            // Emptied after each poll, or the same events would be reported again in every later
            // frame.
            events.clear();
        }
        Capabilities capabilities() const override { return {true, false, false}; }
    } raw;
    // Four bad events, namely a button out of range, a position that is not a number, no key and a
    // negative finger, followed by one good press. They are judged one by one, so there are four
    // errors and the press still counts.
    raw.events = {InputEvent::Press(7, {1, 1}), InputEvent::Move({NAN, 0}),
                  InputEvent::KeyDown(KeyCode::None), InputEvent::TouchBegin(-2, {1, 1}),
                  InputEvent::Press(0, {4, 4})};
    Input::AddSource(raw);
    Frame();
    EXPECT_EQ(log.Sink().Texts(LogLevel::Error).size(), 4u);
    EXPECT_EQ(ButtonEdges(0), kDown);  // the good event after them still applies
    EXPECT_TRUE(Input::mousePosition().Equals(Vector3(4, 4, 0)));
    EXPECT_EQ(Input::touchCount(), 0);
}

}  // namespace
}  // namespace Engine
