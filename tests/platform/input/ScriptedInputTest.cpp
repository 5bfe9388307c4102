/*
 * Checks how ScriptedInput turns gestures such as taps, clicks and drags into events on a timeline
 * of frames, and how several sources feed one InputState. A script call queues events at the
 * cursor's frame; when the host runs that frame, the sources are polled in turn and the results
 * are read back through Input and Time. Malformed calls must leave both the queue and the cursor
 * untouched. The last tests cover sources and runtimes that end in either order, and a Behaviour
 * that reads and scripts input from inside a frame.
 */
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Time.h"
#include "platform/host/HeadlessHost.h"
#include "platform/input/Input.h"
#include "platform/input/InputState.h"
#include "platform/input/ScriptedInput.h"
#include "platform/log/ScopedLogCapture.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneObject.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

class ScriptedInputTest : public ::testing::Test {
protected:
    void SetUp() override { Input::AddSource(script); }

    ScopedLogCapture log;
    Runtime runtime;
    HeadlessHost host{runtime, 0.1};
    // Declared last and so destroyed first, while the Runtime it is attached to still exists.
    ScriptedInput script;
};

TEST_F(ScriptedInputTest, TapTouchesAndClicksAndCountsQuickRepeats) {
    const Vector2 spot{400, 300};
    // A tap takes two frames: the finger goes down in the given frame and lifts in the next.
    script.At(1).Tap(spot);
    script.At(3).Tap(spot + Vector2(5, 0));  // 0.1 s after the first lifted, 5 px away: a double tap
    // The previous tap lifted in frame 4, so this one comes 8 × 0.1 = 0.8 s later, and the count
    // starts again at 1.
    script.At(12).Tap(spot);                 // long after: a fresh tap
    struct Expected {
        std::int64_t frame;
        TouchPhase phase;
        int tapCount;
        bool down;
        bool up;
    };
    const std::vector<Expected> expected{
        {1, TouchPhase::Began, 1, true, false},  {2, TouchPhase::Ended, 1, false, true},
        {3, TouchPhase::Began, 2, true, false},  {4, TouchPhase::Ended, 2, false, true},
        {12, TouchPhase::Began, 1, true, false}, {13, TouchPhase::Ended, 1, false, true},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE("frame " + std::to_string(e.frame));
        // Runs just the frames still missing, so the quiet stretch is skipped: from frame 4 to
        // frame 12 this is 8 frames, and between the others it is 1.
        host.RunFrames(static_cast<int>(e.frame - Time::frameCount()));
        ASSERT_EQ(Input::touchCount(), 1);
        EXPECT_EQ(Input::GetTouch(0).phase, e.phase);
        EXPECT_EQ(Input::GetTouch(0).tapCount, e.tapCount);
        EXPECT_EQ(Input::GetMouseButtonDown(0), e.down);
        EXPECT_EQ(Input::GetMouseButtonUp(0), e.up);
    }
    // Every queued event has been handed over by the frame of the last release.
    EXPECT_TRUE(script.IsDone());

    // A click is the pointer alone: no touch.
    script.AtNextFrame().Click({20, 30}, 1);
    host.RunFrames(1);
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_TRUE(Input::mousePosition().Equals(Vector3(20, 30, 0)));
    EXPECT_EQ(Input::touchCount(), 0);
    host.RunFrames(1);
    EXPECT_TRUE(Input::GetMouseButtonUp(1));
}

// Three steps from (100, 100) to (130, 70) move the pointer by (10, -10) each. The press takes a
// frame of its own before them and the release one after, at the target, which makes five frames
// with the last position repeated.
TEST_F(ScriptedInputTest, DragsMoveInEqualStepsBetweenPressAndRelease) {
    struct Case {
        const char* name;
        std::function<void()> drag;
        std::function<Vector2()> position;
    };
    const Vector2 from{100, 100};
    const Vector2 to{130, 70};
    // The finger case gives NaN when there is not exactly one touch, so a missing finger shows up
    // as a wrong position and GetTouch is not called with a bad index.
    const std::vector<Case> cases{
        {"pointer", [&] { script.Drag(from, to, 3); }, [] { return Vector2(Input::mousePosition()); }},
        {"finger", [&] { script.TouchDrag(2, from, to, 3); },
         [] { return Input::touchCount() == 1 ? Input::GetTouch(0).position : Vector2(NAN, NAN); }},
    };
    const std::vector<Vector2> positions{from, {110, 90}, {120, 80}, to, to};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.drag();
        for (std::size_t i = 0; i < positions.size(); ++i) {
            SCOPED_TRACE("frame " + std::to_string(i));
            host.RunFrames(1);
            EXPECT_TRUE(c.position().Equals(positions[i])) << c.position();
            EXPECT_EQ(Input::GetMouseButtonDown(0), i == 0);
            // The button is held from the press at index 0 through the last step at index 3; index
            // 4 is the release.
            EXPECT_EQ(Input::GetMouseButton(0), i < 4);
            EXPECT_EQ(Input::GetMouseButtonUp(0), i == 4);
            // The first frame is left out because its movement depends on where the pointer was
            // before, and the release frame because nothing moves in it. In between, 10 pixels ×
            // 0.1 gives 1.
            if (i >= 1 && i <= 3) {
                EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 1.0f);
                EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -1.0f);
            }
        }
        // One idle frame lets the released button and the finished touch clear before the next
        // drag is scripted.
        host.RunFrames(1);
    }
}

TEST_F(ScriptedInputTest, CursorPlacesEventsOnTheTimeline) {
    // After counts from the cursor and not from the running frame, so 4 + 2 puts the release in
    // frame 6, although no frame has run yet.
    script.At(4).KeyDown(KeyCode::Space).After(2).KeyUp(KeyCode::Space);
    EXPECT_EQ(script.frame(), 6);
    script.AtNextFrame();
    // AtNextFrame moves the cursor back to the next frame to run, and the events already placed at
    // 4 and 6 stay where they are.
    EXPECT_EQ(script.frame(), 1);
    // Every frame with an edge is collected, so an edge that came twice or in the wrong frame
    // would fail the comparison.
    std::vector<std::int64_t> down;
    std::vector<std::int64_t> up;
    for (int i = 0; i < 8; ++i) {
        host.RunFrames(1);
        if (Input::GetKeyDown(KeyCode::Space)) {
            down.push_back(Time::frameCount());
        }
        if (Input::GetKeyUp(KeyCode::Space)) {
            up.push_back(Time::frameCount());
        }
    }
    EXPECT_EQ(down, (std::vector<std::int64_t>{4}));
    EXPECT_EQ(up, (std::vector<std::int64_t>{6}));
    EXPECT_EQ(script.frame(), 9);  // floating: the next frame to run

    // A frame that has begun cannot take new input: the stroke moves on whole, with a warning,
    // its key still going up a frame after it went down.
    script.At(3).KeyPress(KeyCode::A);
    EXPECT_EQ(log.Sink().Count(LogLevel::Warning,
                               "ScriptedInput: frame 3 has already begun; the input goes to frame 9 on"),
              1);
    host.RunFrames(1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::A));
    EXPECT_EQ(runtime.Service<InputState>().deferredEventCount(), 0u);
    // The key's release is still in the script, waiting for frame 10. It was moved along with the
    // press; had both landed in frame 9, InputState would have had to hold it back and the count
    // above would be 1.
    EXPECT_EQ(script.pendingCount(), 1u);
    host.RunFrames(1);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::A));
}

// A gesture made of several events is checked before any of them is queued. A drag with a bad
// target, for example, must not leave its press behind, which would hold the button down for good.
TEST_F(ScriptedInputTest, MalformedScriptsAreRefusedWhole) {
    struct Case {
        const char* name;
        std::function<void(ScriptedInput&)> call;
        std::string error;
    };
    const std::vector<Case> cases{
        {"button 3",
         [](ScriptedInput& s) {
             s.Press(3, {0, 0});
         },
         "ScriptedInput: an event left out: mouse buttons are 0 (left), 1 (right) and 2 (middle)"},
        {"click with button 9",
         [](ScriptedInput& s) {
             s.Click({0, 0}, 9);
         },
         "ScriptedInput: Click left out: mouse buttons are 0 (left), 1 (right) and 2 (middle)"},
        {"no key", [](ScriptedInput& s) { s.KeyPress(KeyCode::None); },
         "ScriptedInput: KeyPress left out: the key is not one of the engine's key codes"},
        {"negative finger",
         [](ScriptedInput& s) {
             s.Tap({1, 1}, -1);
         },
         "ScriptedInput: Tap left out: finger ids are not negative"},
        {"infinite position",
         [](ScriptedInput& s) {
             s.Move({INFINITY, 0});
         },
         "ScriptedInput: an event left out: the position is not finite"},
        {"NaN drag target",
         [](ScriptedInput& s) {
             s.Drag({0, 0}, {NAN, 1}, 3);
         },
         "ScriptedInput: Drag left out: the position is not finite"},
        {"drag without frames",
         [](ScriptedInput& s) {
             s.TouchDrag(0, {0, 0}, {5, 5}, 0);
         },
         "ScriptedInput: TouchDrag needs 1 or more frames of movement, not 0"},
        {"frame 0", [](ScriptedInput& s) { s.At(0); },
         "ScriptedInput: frame 0 never runs (the first frame is 1); the cursor stays at frame 1"},
        {"going back", [](ScriptedInput& s) { s.After(-2); },
         "ScriptedInput: After needs a number of frames of 0 or more, not -2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so the comparison below proves that the call logged exactly one
        // error and nothing else.
        log.Sink().Clear();
        c.call(script);
        EXPECT_EQ(log.Sink().Texts(LogLevel::Error), std::vector<std::string>{c.error});
        EXPECT_EQ(script.pendingCount(), 0u);
        // No frame runs in this test, so the cursor has to be at frame 1 after every refused call,
        // including those that tried to move it.
        EXPECT_EQ(script.frame(), 1);
    }
}

TEST_F(ScriptedInputTest, SourcesArePolledInTheOrderAttached) {
    ScriptedInput keyboard{{false, false, true}};
    ScriptedInput touchScreen{{false, true, false}};
    // The script alone reports a mouse and no touch. Once the other two are attached touch is
    // supported too, so the answer combines what all attached sources offer.
    script.SetCapabilities({true, false, false});
    EXPECT_TRUE(Input::mousePresent());
    EXPECT_FALSE(Input::touchSupported());
    Input::AddSource(keyboard);
    Input::AddSource(touchScreen);
    EXPECT_TRUE(Input::touchSupported());
    EXPECT_EQ(runtime.Service<InputState>().sourceCount(), 3u);

    // The press comes first (the first source), so the second source's release of the same frame
    // shows in the next one.
    script.Press(0, {1, 1});
    keyboard.KeyDown(KeyCode::Return);
    touchScreen.TouchBegin(0, {9, 9});
    host.RunFrames(1);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Return));
    EXPECT_EQ(Input::touchCount(), 1);
    // The finger came down while the mouse already held button 0: it moves the pointer, and the
    // button shows one press only.
    EXPECT_TRUE(Input::mousePosition().Equals(Vector3(9, 9, 0)));

    // Sources are polled in the order they were attached, not the order they were scripted in:
    // the mouse's release comes first and is the edge; the finger lifting after it only moves
    // the pointer.
    touchScreen.TouchEnd(0, {9, 9});
    script.Release(0, {2, 2});
    host.RunFrames(1);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::mousePosition().Equals(Vector3(9, 9, 0)));

    // A source that goes away stops being polled, but what it reported is not lost.
    keyboard.KeyUp(KeyCode::Return).KeyDown(KeyCode::Return);
    host.RunFrames(1);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Return));
    {
        ScriptedInput shortLived;
        Input::AddSource(shortLived);
        // The source is destroyed before its release can show. The event was already handed over
        // in the poll, so button 2 still goes up in the frame after.
        shortLived.Press(2, {0, 0}).Release(2, {0, 0});
        host.RunFrames(1);
        EXPECT_TRUE(Input::GetMouseButtonDown(2));
        EXPECT_TRUE(Input::GetKeyDown(KeyCode::Return));
    }
    // The destructor detached the source, which leaves the three attached before.
    EXPECT_EQ(runtime.Service<InputState>().sourceCount(), 3u);
    host.RunFrames(1);
    EXPECT_TRUE(Input::GetMouseButtonUp(2));
    Input::RemoveSource(keyboard);
    EXPECT_FALSE(keyboard.attached());
    // Queued after the source was removed, so it is not polled and Return stays held however many
    // frames run.
    keyboard.KeyUp(KeyCode::Return);
    host.RunFrames(2);
    EXPECT_TRUE(Input::GetKey(KeyCode::Return));
}

TEST(ScriptedInputLifetimeTest, EitherSideMayGoFirst) {
    ScopedLogCapture log;
    // Built before the Runtime and destroyed after it, so it would keep a dangling link if the
    // Runtime did not detach its sources when it ends.
    ScriptedInput outlives;
    {
        Runtime runtime;
        Input::AddSource(outlives);
        EXPECT_TRUE(outlives.attached());
    }
    EXPECT_FALSE(outlives.attached());
    EXPECT_FALSE(Input::GetMouseButton(0));  // no engine: everything reads released
    EXPECT_EQ(Input::touchCount(), 0);
    // With no Runtime there is nothing to attach to: the call logs an error, and the source can
    // still be added later.
    Input::AddSource(outlives);
    EXPECT_EQ(log.Sink().Texts(LogLevel::Error),
              std::vector<std::string>{"Input: AddSource needs a running engine"});

    // Moving a source to another runtime detaches it from the first.
    Runtime first;
    Input::AddSource(outlives);
    {
        Runtime second;
        // AddSource goes to the Runtime created last. A source belongs to one Runtime at a time,
        // or two of them would drain the same queue.
        Input::AddSource(outlives);
        EXPECT_EQ(first.Service<InputState>().sourceCount(), 0u);
        EXPECT_EQ(second.Service<InputState>().sourceCount(), 1u);
    }
    // When the second Runtime ends the source is left detached; it does not go back to the first,
    // which is still alive.
    EXPECT_FALSE(outlives.attached());
}

// Behaviours read input from their hooks and routines; all of them see the frame's input, and
// input scripted from an Update shows in the next frame.
class Reader : public Behaviour {
public:
    struct Seen {
        std::int64_t frame;
        // Points at the string literal passed to Note, so nothing has to be copied or freed.
        const char* where;
        bool down;
        Vector3 position;
    };
    // Borrowed from the test, which must set it before the frames run because Update uses it in
    // frame 2.
    ScriptedInput* script = nullptr;
    std::vector<Seen> seen;

    Routine Watch() {
        // Loops without end, noting once per frame; the co_await gives control back until the next
        // frame.
        for (;;) {
            Note("routine");
            co_await NextFrame{};
        }
    }

private:
    void Start() override { StartCoroutine(Watch()); }
    void Update() override {
        Note("Update");
        if (Time::frameCount() == 2) {
            // Frame 2 has already taken its input when Update runs, so the click's press falls in
            // frame 3 and its release in frame 4.
            script->Click({64, 48});
        }
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void Note(const char* where) {
        // Recording only the press edge keeps the list to the frame in which the button goes down,
        // however many frames run.
        if (Input::GetMouseButtonDown(0)) {
            seen.push_back({Time::frameCount(), where, true, Input::mousePosition()});
        }
    }
};

TEST_F(ScriptedInputTest, BehavioursSeeTheFramesInputEverywhere) {
    Reader* reader = SceneObject::Create("Reader")->AddComponent<Reader>();
    reader->script = &script;
    host.RunFrames(5);
    // One entry each from Update, the routine and LateUpdate. The assert stops the test before the
    // loop could index past a shorter list.
    ASSERT_EQ(reader->seen.size(), 3u);
    // The order within a frame: the routine resumes after Update and before LateUpdate, and all
    // three see the same press and position.
    const char* order[] = {"Update", "routine", "LateUpdate"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(reader->seen[i].frame, 3);
        EXPECT_STREQ(reader->seen[i].where, order[i]);
        EXPECT_TRUE(reader->seen[i].position.Equals(Vector3(64, 48, 0)));
    }
}

}  // namespace
}  // namespace Engine
