/*
 * Covers the basic contract of routines: they run at once to their first wait, then go on from the
 * frame loop when what they await is done. The awaited things range from frames, seconds and
 * conditions to other routines, handles, pollable objects and tasks. A test starts a routine on
 * the owner behaviour, steps the HeadlessHost by whole frames of 0.1 s, and reads what the routine
 * wrote through references to the test's locals. Tracked locals show whether coroutine frames were
 * freed, and the log capture shows which failures were reported.
 */
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Time.h"
#include "platform/host/HeadlessHost.h"
#include "platform/log/ScopedLogCapture.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneObject.h"
#include "platform/tasks/Task.h"
#include "platform/tasks/TaskCompletionSource.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

// Counts live instances, so a test can see that a routine's frame (and its locals) was freed.
struct Tracked {
    static inline int alive = 0;
    Tracked() { ++alive; }
    // Counted because the destructor also runs for copies.
    Tracked(const Tracked&) { ++alive; }
    ~Tracked() { --alive; }
};

class Host : public Behaviour {};

class RoutineTest : public ::testing::Test {
protected:
    void SetUp() override { Tracked::alive = 0; }
    // Nothing is stopped here, so each test has to see its tracked routines ended or stop them
    // itself. The owner is not touched either, as one test destroys it.
    void TearDown() override { EXPECT_EQ(Tracked::alive, 0) << "a routine frame was not freed"; }

    ScopedLogCapture log_;
    Runtime runtime_;
    HeadlessHost host_{runtime_, 0.1};
    Host* owner_ = SceneObject::Create("Owner")->AddComponent<Host>();
};

// Leaves count + 1 entries when it runs to its end: with 3, the frames 0, 1, 2 and 3.
Routine CountFrames(std::vector<std::int64_t>& frames, int count) {
    Tracked local;
    for (int i = 0; i < count; ++i) {
        frames.push_back(Time::frameCount());
        co_await NextFrame{};
    }
    frames.push_back(Time::frameCount());
}

TEST_F(RoutineTest, RunsAtOnceToItsFirstWaitThenOncePerFrame) {
    std::vector<std::int64_t> frames;
    RoutineHandle handle = owner_->StartCoroutine(CountFrames(frames, 3));
    // Checked before any frame has run, so the entry can only come from StartCoroutine itself.
    EXPECT_EQ(frames, (std::vector<std::int64_t>{0}));
    EXPECT_TRUE(handle.IsRunning());
    // Two frames more than needed, to show that an ended routine is not resumed again.
    host_.RunFrames(5);
    EXPECT_EQ(frames, (std::vector<std::int64_t>{0, 1, 2, 3}));
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(runtime_.routineCount(), 0u);
}

// Notes the scaled clock after the wait, so the noted time reveals which clock the wait followed.
Routine WaitThenNote(float seconds, std::vector<double>& when) {
    Tracked local;
    co_await WaitForSeconds{seconds};
    when.push_back(Time::time());
}

struct ScaledWaitCase {
    float timeScale;
    int frames;  // frames of 0.1 s real time to run
    bool resumed;
    // Read only when `resumed` is true.
    double scaledAtResume;
};

class ScaledWaitTest : public RoutineTest, public ::testing::WithParamInterface<ScaledWaitCase> {};

TEST_P(ScaledWaitTest, WaitForSecondsFollowsTheTimeScale) {
    Time::SetTimeScale(GetParam().timeScale);
    std::vector<double> when;
    owner_->StartCoroutine(WaitThenNote(1.0f, when));
    host_.RunFrames(GetParam().frames);
    // Stops the test before when[0] could be read from an empty vector.
    ASSERT_EQ(when.size(), GetParam().resumed ? 1u : 0u);
    if (GetParam().resumed) {
        // The clock is a sum of many 0.1 s steps, so it only comes close to the expected value.
        EXPECT_NEAR(when[0], GetParam().scaledAtResume, 1e-4);
    }
    Time::SetTimeScale(1);
    // Cases that never resume still have a waiting routine, whose Tracked local would fail the
    // check in TearDown.
    owner_->StopAllCoroutines();
}

// Each non-zero scale is tried one frame short and then exactly on time. At scale 2 a frame adds
// 0.2 s, so four frames give 0.8 and five give 1.0; at scale 0 no number of frames is enough.
INSTANTIATE_TEST_SUITE_P(Scales, ScaledWaitTest,
                         ::testing::Values(ScaledWaitCase{1.0f, 9, false, 0},
                                           ScaledWaitCase{1.0f, 10, true, 1.0},
                                           ScaledWaitCase{2.0f, 4, false, 0},
                                           ScaledWaitCase{2.0f, 5, true, 1.0},
                                           ScaledWaitCase{0.0f, 1000, false, 0}));

Routine RealtimeWait(bool& done) {
    co_await WaitForSecondsRealtime{0.5f};
    done = true;
}

TEST_F(RoutineTest, RealtimeWaitIgnoresTimeScaleZero) {
    Time::SetTimeScale(0);
    bool done = false;
    owner_->StartCoroutine(RealtimeWait(done));
    // Four frames make 0.4 s of real time, short of the 0.5 s wait; the fifth completes it
    // although scaled time stands still.
    host_.RunFrames(4);
    EXPECT_FALSE(done);
    host_.RunFrames(1);
    EXPECT_TRUE(done);
}

Routine StopsItself(Behaviour& self, RoutineHandle& me, int& steps) {
    Tracked local;
    ++steps;
    // The test assigns the handle behind `me` only when StartCoroutine returns, so the routine
    // must wait once before using it.
    co_await NextFrame{};
    ++steps;
    self.StopCoroutine(me);
    ++steps;  // still runs: the stop takes effect at the next wait
    co_await NextFrame{};
    ++steps;  // never reached
}

TEST_F(RoutineTest, StopFromInsideEndsAtTheNextWaitAndNeverResumes) {
    int steps = 0;
    RoutineHandle handle;
    handle = owner_->StartCoroutine(StopsItself(*owner_, handle, steps));
    host_.RunFrames(5);
    // One step in the first run and two in frame 1, the second of them after the stop.
    EXPECT_EQ(steps, 3);
    EXPECT_FALSE(handle.IsRunning());
}

Routine StopsAllFromInside(Behaviour& self, int& steps) {
    Tracked local;
    ++steps;
    // Called during the routine's first run, while StartCoroutine is still on the stack, so the
    // caller must already be among the owner's routines to be stopped as well.
    self.StopAllCoroutines();
    co_await NextFrame{};
    ++steps;
}

TEST_F(RoutineTest, StopAllFromInsideStopsTheCallerToo) {
    int steps = 0;
    std::vector<std::int64_t> frames;
    owner_->StartCoroutine(CountFrames(frames, 10));
    owner_->StartCoroutine(StopsAllFromInside(*owner_, steps));
    host_.RunFrames(3);
    EXPECT_EQ(steps, 1);
    // The bystander keeps only the entry from its start; it was stopped before any frame ran.
    EXPECT_EQ(frames.size(), 1u);
}

Routine Child(std::vector<std::string>& log, int frames) {
    Tracked local;
    log.push_back("child begins");
    for (int i = 0; i < frames; ++i) {
        co_await NextFrame{};
    }
    log.push_back("child ends");
}

Routine Parent(std::vector<std::string>& log) {
    Tracked local;
    log.push_back("parent begins");
    // The child starts right here, without a frame in between, and the parent goes on in the same
    // frame in which the child ends: two waits from frame 0 lead to frame 2.
    co_await Child(log, 2);
    log.push_back("parent resumes at " + std::to_string(Time::frameCount()));
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndBeforeTheParentGoesOn) {
    std::vector<std::string> log;
    owner_->StartCoroutine(Parent(log));
    EXPECT_EQ(log, (std::vector<std::string>{"parent begins", "child begins"}));
    host_.RunFrames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"parent begins", "child begins", "child ends",
                                             "parent resumes at 2"}));
}

TEST_F(RoutineTest, NestedRoutineDiesWithItsParent) {
    std::vector<std::string> log;
    RoutineHandle handle = owner_->StartCoroutine(Parent(log));
    // One Tracked for the parent and one for the child, which is already waiting.
    EXPECT_EQ(Tracked::alive, 2);
    owner_->StopCoroutine(handle);
    EXPECT_EQ(Tracked::alive, 0);
    host_.RunFrames(3);
    // Just the two "begins" lines: being destroyed at a wait runs the destructors of locals but no
    // further statements.
    EXPECT_EQ(log.size(), 2u);
}

Routine FailingChild() {
    // The throw then happens on a resume, when the parent is suspended and not on the path of the
    // StartCoroutine call.
    co_await NextFrame{};
    throw std::runtime_error("child failed");
}

Routine CatchingParent(std::string& caught) {
    try {
        co_await FailingChild();
    } catch (const std::exception& error) {
        caught = error.what();
    }
}

TEST_F(RoutineTest, ExceptionOfANestedRoutineReachesTheParent) {
    std::string caught;
    owner_->StartCoroutine(CatchingParent(caught));
    host_.RunFrames(2);
    EXPECT_EQ(caught, "child failed");
    // An exception that a parent catches counts as handled and leaves no error in the log.
    EXPECT_TRUE(log_.Sink().Texts(LogLevel::Error).empty());
}

Routine Failing(int& after) {
    co_await NextFrame{};
    throw std::runtime_error("went wrong");
    ++after;
}

TEST_F(RoutineTest, EscapedExceptionIsLoggedWithItsOwnerAndTheLoopGoesOn) {
    int after = 0;
    std::vector<std::int64_t> frames;
    owner_->StartCoroutine(Failing(after));
    // Started after the failing routine and due in the same frames, so it shows that the others
    // still get their turn.
    owner_->StartCoroutine(CountFrames(frames, 3));
    host_.RunFrames(4);
    const auto errors = log_.Sink().Texts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("'Owner'"), std::string::npos);
    EXPECT_NE(errors[0].find("went wrong"), std::string::npos);
    EXPECT_EQ(after, 0);
    // The start plus three waits, the full run in spite of the failure beside it.
    EXPECT_EQ(frames.size(), 4u);
}

TEST_F(RoutineTest, DeactivatingTheObjectStopsRoutinesButDisablingDoesNot) {
    std::vector<std::int64_t> frames;
    owner_->StartCoroutine(CountFrames(frames, 10));
    owner_->SetEnabled(false);
    host_.RunFrames(2);
    // One entry from the start and one for each of the two frames, all made while the behaviour
    // was disabled.
    EXPECT_EQ(frames.size(), 3u);
    owner_->sceneObject()->SetActive(false);
    host_.RunFrames(2);
    EXPECT_EQ(frames.size(), 3u);
    // Deactivation ended the routine for good; its ten waits were far from over, and TearDown
    // relies on its frame being gone.
    EXPECT_EQ(runtime_.routineCount(), 0u);
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefused) {
    owner_->sceneObject()->SetActive(false);
    std::vector<std::int64_t> frames;
    RoutineHandle handle = owner_->StartCoroutine(CountFrames(frames, 3));
    EXPECT_FALSE(handle.IsRunning());
    // The body did not even run to its first wait, which would have left an entry.
    EXPECT_TRUE(frames.empty());
    EXPECT_EQ(log_.Sink().Texts(LogLevel::Error).size(), 1u);
}

Routine WaitsForConditions(bool& gate, bool& busy, std::vector<std::string>& log) {
    // The conditions capture by reference, so each check sees what the test has set in the
    // meantime.
    co_await WaitUntil{[&] { return gate; }};
    log.push_back("gate open at " + std::to_string(Time::frameCount()));
    co_await WaitWhile{[&] { return busy; }};
    log.push_back("not busy at " + std::to_string(Time::frameCount()));
}

TEST_F(RoutineTest, ConditionWaitsAreCheckedOncePerFrame) {
    bool gate = true;  // already true: still waits for the next frame
    bool busy = true;
    std::vector<std::string> log;
    owner_->StartCoroutine(WaitsForConditions(gate, busy, log));
    EXPECT_TRUE(log.empty());
    host_.RunFrames(3);
    // After the gate opens in frame 1, the second wait begins there and finds `busy` still set in
    // frames 2 and 3.
    EXPECT_EQ(log, std::vector<std::string>{"gate open at 1"});
    busy = false;
    host_.RunFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"gate open at 1", "not busy at 4"}));
}

// The handle is taken by value, since it is already assigned and the copy then lives in this
// coroutine's frame. Awaiting it does not nest the other routine, which keeps running by itself.
Routine WaitsForOther(RoutineHandle other, std::int64_t& at) {
    co_await other;
    at = Time::frameCount();
}

TEST_F(RoutineTest, AwaitingAHandleWaitsForThatRoutineToEnd) {
    std::vector<std::int64_t> frames;
    RoutineHandle counting = owner_->StartCoroutine(CountFrames(frames, 3));
    std::int64_t at = -1;
    owner_->StartCoroutine(WaitsForOther(counting, at));
    host_.RunFrames(5);
    // The counter's third wait ends in frame 3, and the waiter goes on in that same frame.
    EXPECT_EQ(at, 3);
}

// The shape a type needs to be awaited for a value: IsDone is asked until it returns true, and
// Result then becomes the value of the co_await expression. The flag is held by pointer so the
// test can change it while the routine waits.
struct Pollable {
    const bool* done;
    int value;
    bool IsDone() const { return *done; }
    int Result() const { return value; }
};

Routine AwaitsPollable(const bool& done, int& got) {
    got = co_await Pollable{&done, 42};
}

TEST_F(RoutineTest, PollableResultIsTheAwaitedValue) {
    bool done = false;
    int got = 0;
    owner_->StartCoroutine(AwaitsPollable(done, got));
    host_.RunFrames(3);
    EXPECT_EQ(got, 0);
    done = true;
    host_.RunFrames(1);
    EXPECT_EQ(got, 42);
}

// Takes the task by value, so it is kept in the coroutine's frame for the length of the wait.
Routine AwaitsTask(Task<int> task, int& got, std::int64_t& frame, std::thread::id& thread) {
    got = co_await task;
    frame = Time::frameCount();
    thread = std::this_thread::get_id();
}

Routine AwaitsFailingTask(Task<int> task, std::string& caught) {
    try {
        co_await task;
    } catch (const std::exception& error) {
        caught = error.what();
    }
}

TEST_F(RoutineTest, AwaitedTaskResumesInTheFrameLoopOnTheMainThread) {
    TaskCompletionSource<int> source;
    int got = 0;
    std::int64_t frame = -1;
    std::thread::id thread;
    owner_->StartCoroutine(AwaitsTask(source.Task(), got, frame, thread));
    host_.RunFrames(2);
    std::thread worker([&] { source.SetResult(17); });
    // Joining first makes sure the result is set before the next check, with no race on `got`.
    worker.join();
    EXPECT_EQ(got, 0) << "nothing runs on the worker";
    host_.RunFrames(1);
    EXPECT_EQ(got, 17);
    // Two frames passed with the task open, and the third picked up its result.
    EXPECT_EQ(frame, 3);
    EXPECT_EQ(thread, std::this_thread::get_id());

    TaskCompletionSource<int> failing;
    std::string caught;
    owner_->StartCoroutine(AwaitsFailingTask(failing.Task(), caught));
    // Set while the routine already waits; the next frame rethrows it from the co_await, inside
    // the routine's try block.
    failing.SetException(std::runtime_error("no answer"));
    host_.RunFrames(1);
    EXPECT_EQ(caught, "no answer");
}

Routine DestroysOwnObject(Behaviour& self, int& steps) {
    Tracked local;
    ++steps;
    co_await NextFrame{};
    ++steps;
    // From here on `self` may not be used. The routine itself keeps running to its next wait and
    // touches only `steps`, which belongs to the test.
    Object::DestroyImmediate(self.sceneObject());
    co_await NextFrame{};
    ++steps;
}

TEST_F(RoutineTest, DestroyingItsOwnObjectFromInsideIsSafe) {
    int steps = 0;
    // Tells whether the object still exists, which the plain pointer owner_ cannot do once the
    // object is destroyed.
    Ref<Host> ref(owner_);
    owner_->StartCoroutine(DestroysOwnObject(*owner_, steps));
    host_.RunFrames(3);
    EXPECT_EQ(steps, 2);
    EXPECT_FALSE(ref);
}

}  // namespace
}  // namespace Engine
