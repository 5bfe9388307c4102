/*
 * Drives a Runtime frame by frame through a HeadlessHost and checks in which frame routines
 * resume, how nested ones unwind, and how a stop or an exception ends a whole chain. Routines
 * report by writing to counters and vectors that live in the test body, so those must outlast the
 * frames that are run. Each routine here also holds an Alive local in its coroutine frame, which
 * turns a frame that was not freed into a non-zero count. A handle that a routine needs for itself
 * is passed by reference, because it is assigned only after StartCoroutine has already run the
 * body to its first wait.
 */
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Time.h"
#include "platform/host/HeadlessHost.h"
#include "platform/log/ScopedLogCapture.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneObject.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

// Counts live instances, so a test can see that a routine's frames (and their locals) were freed.
struct Alive {
    static inline int count = 0;
    Alive() { ++count; }
    // Copies are counted too, since the destructor subtracts for them as well; without this a copy
    // would drive the count below the true number.
    Alive(const Alive&) { ++count; }
    ~Alive() { --count; }
};

// Runs the given calls from its Update and LateUpdate.
class Host : public Behaviour {
public:
    std::function<void()> onUpdate;
    std::function<void()> onLateUpdate;

private:
    void Update() override {
        // Most tests leave the call unset, and calling an empty std::function would throw
        // std::bad_function_call.
        if (onUpdate) {
            onUpdate();
        }
    }
    void LateUpdate() override {
        if (onLateUpdate) {
            onLateUpdate();
        }
    }
};

class RoutineSchedulingTest : public ::testing::Test {
protected:
    // The count is static and so shared by all tests in the process; a leak in one test must not
    // carry over into the next.
    void SetUp() override { Alive::count = 0; }
    void TearDown() override {
        // Some tests leave an endless routine running on purpose, so these are stopped before the
        // count is checked. This happens while the runtime is still alive, as the fixture's
        // members are destroyed only after TearDown.
        owner_->StopAllCoroutines();
        EXPECT_EQ(Alive::count, 0) << "a routine frame was not freed";
    }

    // Declaration order matters: the capture is in place before the runtime exists and outlasts
    // it, and the runtime is built before the host that refers to it and before the owner object.
    ScopedLogCapture log_;
    Runtime runtime_;
    HeadlessHost host_{runtime_, 0.1};
    Host* owner_ = SceneObject::Create("Owner")->AddComponent<Host>();
};

// Leaves three entries: one from the run inside StartCoroutine, and one after each of the two
// waits. The references must stay valid until the routine ends.
Routine NoteFrames(std::vector<std::int64_t>& frames) {
    Alive local;
    for (int i = 0; i < 2; ++i) {
        frames.push_back(Time::frameCount());
        co_await NextFrame{};
    }
    frames.push_back(Time::frameCount());
}

// Where in the frame a routine is started; it must first resume in the frame after the one whose
// frameCount it started under, and then once per frame.
enum class StartPoint { InputSystem, Update, LateUpdate, RenderSystem, BetweenFrames };

class StartPointTest : public RoutineSchedulingTest, public ::testing::WithParamInterface<StartPoint> {};

TEST_P(StartPointTest, FirstResumeIsInTheFrameAfterTheStart) {
    std::vector<std::int64_t> frames;
    bool armed = false;
    // Systems and hooks run in each frame, so the flag is dropped before the start; otherwise
    // every later frame would start one more routine.
    const auto startOnce = [&] {
        if (armed) {
            armed = false;
            owner_->StartCoroutine(NoteFrames(frames));
        }
    };
    const StartPoint point = GetParam();
    if (point == StartPoint::InputSystem) {
        runtime_.AddSystem(FramePhase::Input, startOnce);
    } else if (point == StartPoint::RenderSystem) {
        runtime_.AddSystem(FramePhase::Render, startOnce);
    } else if (point == StartPoint::Update) {
        owner_->onUpdate = startOnce;
    } else if (point == StartPoint::LateUpdate) {
        owner_->onLateUpdate = startOnce;
    }
    // Runs unarmed frames first, so the start happens in a loop that is already under way. A start
    // between frames then sees frame count 2 and notes 2, 3, 4.
    host_.RunFrames(2);
    armed = true;
    if (point == StartPoint::BetweenFrames) {
        startOnce();
    }
    host_.RunFrames(4);
    // Exactly three entries after four frames show that the routine ended and was never resumed
    // twice; the check also guards the indexing below.
    ASSERT_EQ(frames.size(), 3u);
    // For a start in Update this is the critical check: routines resume later in that same frame,
    // so a loop that did not hold new ones back would note the same frame number twice.
    EXPECT_EQ(frames[1], frames[0] + 1);
    EXPECT_EQ(frames[2], frames[0] + 2);
}

INSTANTIATE_TEST_SUITE_P(Phases, StartPointTest,
                         ::testing::Values(StartPoint::InputSystem, StartPoint::Update,
                                           StartPoint::LateUpdate, StartPoint::RenderSystem,
                                           StartPoint::BetweenFrames));

// Has no end of its own: it adds one tick at the start and one per frame until it is stopped.
Routine Tick(int& ticks) {
    Alive local;
    for (;;) {
        ++ticks;
        co_await NextFrame{};
    }
}

TEST_F(RoutineSchedulingTest, HandlesStillNameTheirRoutineAfterEndedOnesAreSweptAway) {
    constexpr int kCount = 40;
    // Sized once and never grown, because the routines keep references to its elements.
    std::vector<int> ticks(kCount, 0);
    std::vector<RoutineHandle> handles;
    for (int i = 0; i < kCount; ++i) {
        handles.push_back(owner_->StartCoroutine(Tick(ticks[i])));
    }
    // Most end, so the frame loop squeezes them out and the survivors move.
    for (int i = 0; i < kCount; ++i) {
        // Keeps indexes 3, 7, 11 up to 39, which is 10 of the 40.
        if (i % 4 != 3) {
            owner_->StopCoroutine(handles[i]);
        }
    }
    // No frame has run since the stops, so a waiting routine's frame is freed by StopCoroutine
    // itself and not by a later sweep.
    EXPECT_EQ(Alive::count, kCount / 4);
    host_.RunFrames(2);
    EXPECT_EQ(runtime_.routineCount(), static_cast<std::size_t>(kCount / 4));

    int late = 0;
    const RoutineHandle lateHandle = owner_->StartCoroutine(Tick(late));
    // Taken after the sweep, so the comparison below covers only the next three frames.
    const std::vector<int> before = ticks;
    // Index 7 is a survivor that has moved. If its handle named a position instead of the routine,
    // this would stop another one and the per-index checks below would fail.
    owner_->StopCoroutine(handles[7]);
    host_.RunFrames(3);
    for (int i = 0; i < kCount; ++i) {
        SCOPED_TRACE(i);
        // For example, 11 gives 11 % 4 == 3 and still runs, 8 was stopped in the first round, and
        // 7 passes the remainder test but was stopped just above.
        const bool running = i % 4 == 3 && i != 7;
        EXPECT_EQ(handles[i].IsRunning(), running);
        EXPECT_EQ(ticks[i], before[i] + (running ? 3 : 0));
    }
    // One tick from the start itself and one from each of the three frames.
    EXPECT_EQ(late, 4);
    owner_->StopCoroutine(lateHandle);
    EXPECT_FALSE(lateHandle.IsRunning());
    // Ten survivors less number 7; the late routine is already out of the count although no frame
    // has run since its stop.
    EXPECT_EQ(runtime_.routineCount(), static_cast<std::size_t>(kCount / 4 - 1));
}

// Spans two frames: begun in frame n, it logs its end in frame n + 2.
Routine Leaf(std::vector<std::string>& log) {
    Alive local;
    log.push_back("leaf " + std::to_string(Time::frameCount()));
    co_await NextFrame{};
    co_await NextFrame{};
    log.push_back("leaf done " + std::to_string(Time::frameCount()));
}

Routine Middle(std::vector<std::string>& log) {
    Alive local;
    co_await Leaf(log);
    log.push_back("middle " + std::to_string(Time::frameCount()));
    co_await NextFrame{};
    co_await Leaf(log);
    log.push_back("middle done " + std::to_string(Time::frameCount()));
}

Routine Top(std::vector<std::string>& log) {
    Alive local;
    co_await Middle(log);
    log.push_back("top " + std::to_string(Time::frameCount()));
    co_await NextFrame{};
    log.push_back("top done " + std::to_string(Time::frameCount()));
}

// Awaiting a routine runs it at once, and its end resumes the parent within the same frame. The
// first leaf therefore covers frames 0 to 2, Middle waits until 3, the second leaf covers 3 to 5,
// and Top ends in 6.
TEST_F(RoutineSchedulingTest, ThreeLevelChainResumesItsInnermostRoutineAndUnwindsInOrder) {
    std::vector<std::string> log;
    const RoutineHandle handle = owner_->StartCoroutine(Top(log));
    // Starting the root has already run Top, Middle and Leaf down to the leaf's first wait.
    EXPECT_EQ(Alive::count, 3);
    host_.RunFrames(8);
    const std::vector<std::string> expected{"leaf 0",      "leaf done 2",   "middle 2", "leaf 3",
                                            "leaf done 5", "middle done 5", "top 5",    "top done 6"};
    EXPECT_EQ(log, expected);
    EXPECT_FALSE(handle.IsRunning());
}

TEST_F(RoutineSchedulingTest, StoppingTheRootWhileALeafWaitsFreesTheWholeChain) {
    std::vector<std::string> log;
    const RoutineHandle handle = owner_->StartCoroutine(Top(log));
    host_.RunFrames(3);  // the second leaf waits
    EXPECT_EQ(Alive::count, 3);
    owner_->StopCoroutine(handle);
    EXPECT_EQ(Alive::count, 0);
    host_.RunFrames(5);
    // Had the leaf survived, the five extra frames would have taken it past frame 5 and "leaf done
    // 5" would be last.
    EXPECT_EQ(log.back(), "leaf 3");
}

Routine StopsItsRoot(Behaviour& owner, const RoutineHandle& root, int& steps) {
    Alive local;
    // Gives the test time to assign the handle that `root` refers to; during the first run it is
    // still empty.
    co_await NextFrame{};
    owner.StopCoroutine(root);
    ++steps;  // still runs: the stop takes effect at the next wait
    co_await NextFrame{};
    ++steps;
}

Routine RootOfStopper(Behaviour& owner, const RoutineHandle& self, int& steps) {
    Alive local;
    co_await StopsItsRoot(owner, self, steps);
    ++steps;
}

TEST_F(RoutineSchedulingTest, StopFromANestedRoutineEndsTheChainAtItsNextWait) {
    int steps = 0;
    RoutineHandle handle;
    handle = owner_->StartCoroutine(RootOfStopper(*owner_, handle, steps));
    host_.RunFrames(4);
    // Only the step right after the stop counts; neither the child's last step nor the root's own
    // is reached.
    EXPECT_EQ(steps, 1);
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(Alive::count, 0);
}

Routine StopsWhoStartedIt(Behaviour& owner, const RoutineHandle& starter, int& steps) {
    Alive local;
    // The starter is in the middle of its own run here, since it is the one calling
    // StartCoroutine, so its frame cannot be freed yet.
    owner.StopCoroutine(starter);
    for (;;) {
        ++steps;
        co_await NextFrame{};
    }
}

Routine Starter(Behaviour& owner, const RoutineHandle& self, int& starterSteps, int& startedSteps) {
    Alive local;
    // Without this wait `self` would still be the empty handle, and the started routine would have
    // nothing to stop.
    co_await NextFrame{};
    // The started routine runs at once and stops this one, which still runs to its next wait.
    owner.StartCoroutine(StopsWhoStartedIt(owner, self, startedSteps));
    ++starterSteps;
    co_await NextFrame{};
    ++starterSteps;
}

TEST_F(RoutineSchedulingTest, RoutineStoppedByOneItStartedEndsAtItsNextWaitAndTheOtherRuns) {
    int starterSteps = 0;
    int startedSteps = 0;
    RoutineHandle handle;
    handle = owner_->StartCoroutine(Starter(*owner_, handle, starterSteps, startedSteps));
    host_.RunFrames(4);
    EXPECT_EQ(starterSteps, 1);
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(startedSteps, 4);  // its first run, then frames 2, 3 and 4
    // The started routine is independent, not nested, so it outlives its starter; TearDown stops
    // it.
    EXPECT_EQ(runtime_.routineCount(), 1u);
}

Routine ThrowingLeaf() {
    Alive local;
    // Moves the throw out of StartCoroutine and into the frame loop.
    co_await NextFrame{};
    throw std::runtime_error("leaf broke");
}

Routine PassesItOn() {
    Alive local;
    co_await ThrowingLeaf();
}

Routine UncaughtThroughTwoLevels() {
    Alive local;
    co_await PassesItOn();
}

// The first leaf throws in frame 1 and is caught, the wait leads to frame 2, and the second leaf
// throws in frame 3 with nobody to catch it. Only that second exception may be logged.
Routine ThrowsOnceCaughtThenFailsAgain() {
    Alive local;
    try {
        co_await ThrowingLeaf();
    } catch (const std::runtime_error&) {
    }
    co_await NextFrame{};
    co_await ThrowingLeaf();
}

Routine ConditionThrows() {
    Alive local;
    // The return type is spelled out because a lambda that only throws would be deduced to return
    // void, which is no condition.
    co_await WaitUntil{[]() -> bool { throw std::runtime_error("condition broke"); }};
}

struct ThrowingPollable {
    bool IsDone() const { throw std::runtime_error("poll broke"); }
};

Routine PollThrows() {
    Alive local;
    co_await ThrowingPollable{};
}

struct FailureCase {
    const char* name;
    Routine (*make)();
    const char* message;
};

TEST_F(RoutineSchedulingTest, EscapedExceptionsAreLoggedOnceAndFreeEveryFrame) {
    const FailureCase cases[] = {
        {"uncaught through two levels", UncaughtThroughTwoLevels, "leaf broke"},
        {"caught once, then uncaught", ThrowsOnceCaughtThenFailsAgain, "leaf broke"},
        {"condition", ConditionThrows, "condition broke"},
        {"pollable", PollThrows, "poll broke"},
    };
    for (const FailureCase& failure : cases) {
        SCOPED_TRACE(failure.name);
        // A new capture per case, so the single error expected below is not mixed with those of
        // earlier cases.
        ScopedLogCapture capture;
        const RoutineHandle handle = owner_->StartCoroutine(failure.make());
        host_.RunFrames(5);
        const auto errors = capture.Sink().Texts(LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(failure.message), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("'Owner'"), std::string::npos) << errors[0];
        EXPECT_FALSE(handle.IsRunning());
        EXPECT_EQ(Alive::count, 0);
    }
}

}  // namespace
}  // namespace Engine
