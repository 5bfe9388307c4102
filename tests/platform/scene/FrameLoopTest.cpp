/*
 * Checks the order of work within one frame of the Runtime, the arithmetic of fixed steps and
 * scaled time, and what happens when systems or behaviours are added, removed or switched off
 * during a pass. Most tests let hooks and systems append names to a shared journal, advance the
 * runtime with Step and a chosen real delta, and compare the whole journal, so an extra or
 * misplaced call fails as surely as a lacking one. The last test covers services, which are
 * created on request and destroyed together with their runtime.
 */
#include <algorithm>
#include <memory>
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
#include "platform/tasks/SynchronizationContext.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

using Journal = std::vector<std::string>;

class AllHooks : public Behaviour {
public:
    // The journal is borrowed, not owned, and has to outlive this behaviour because OnDisable and
    // OnDestroy write to it too.
    explicit AllHooks(Journal* journal) : journal_(journal) {}
    // A member coroutine: it reaches the journal through `this`, so the behaviour must still exist
    // when it resumes.
    Routine WaitOneFrame() {
        co_await NextFrame{};
        journal_->push_back("routine");
    }

protected:
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    // Gives entries such as "A.Update", which tell apart behaviours of the same type on different
    // objects.
    void Note(const char* hook) { journal_->push_back(sceneObject()->name() + "." + hook); }
    Journal* journal_;
};

class FrameLoopTest : public ::testing::Test {
protected:
    ScopedLogCapture log_;
    Journal journal;  // outlives the runtime, whose teardown still reports hooks
    Runtime runtime_;
};

TEST_F(FrameLoopTest, OneFrameRunsEveryPhaseInOrder) {
    AllHooks* a = SceneObject::Create("A")->AddComponent<AllHooks>(&journal);
    SceneObject* b = SceneObject::Create("B");
    // Being disabled, B gets neither Start nor updates; the only entry expected from it in the
    // frame is its OnDestroy.
    b->AddComponent<AllHooks>(&journal)->SetEnabled(false);
    a->StartCoroutine(a->WaitOneFrame());
    runtime_.AddSystem(FramePhase::Input, [&] { journal.push_back("Input"); });
    runtime_.AddSystem(FramePhase::FixedStep, [&] { journal.push_back("FixedStep"); });
    runtime_.AddSystem(FramePhase::Tweens, [&] { journal.push_back("Tweens"); });
    runtime_.AddSystem(FramePhase::Render, [&] { journal.push_back("Render"); });
    runtime_.mainContext().Post([&] { journal.push_back("posted"); });
    // Destroy only marks the object. The removal comes late in the next Step, after posted work
    // and before Render.
    Object::Destroy(b);
    // Drops whatever the setup itself reported, so the comparison covers the Step alone.
    journal.clear();

    runtime_.Step(0.05);  // two fixed steps of 0.02 fit

    // Start comes before the first fixed step, and the FixedStep system follows FixedUpdate in
    // each of the two steps instead of once after both. The routine resumes between Tweens and
    // LateUpdate.
    const Journal expected{"Input",     "A.Start",     "A.FixedUpdate", "FixedStep", "A.FixedUpdate",
                           "FixedStep", "A.Update",    "Tweens",        "routine",   "A.LateUpdate",
                           "posted",    "B.OnDestroy", "Render"};
    EXPECT_EQ(journal, expected);
}

TEST_F(FrameLoopTest, SystemsMayAddAndRemoveSystemsWhileTheyRun) {
    // The first system removes itself and adds a third; the second removes the one after it.
    Runtime::SystemId self = 0;
    // Both ids are captured by reference, because they are known only after AddSystem has returned
    // and are read later, during the pass.
    Runtime::SystemId doomed = 0;
    auto big = std::make_shared<std::string>("captured state that outgrows a small function");
    // `big` is captured by value, so the system shares ownership of the string, and the string's
    // lifetime shows when the stored function is destroyed.
    self = runtime_.AddSystem(FramePhase::Input, [&, big] {
        journal.push_back("first " + *big);
        // The function removes itself while it is still running, and the next statement reads its
        // captures again. The runtime therefore has to keep it alive until the call is over.
        runtime_.RemoveSystem(self);
        runtime_.AddSystem(FramePhase::Input, [&] { journal.push_back("added"); });
    });
    runtime_.AddSystem(FramePhase::Input, [&] {
        journal.push_back("second");
        runtime_.RemoveSystem(doomed);
    });
    doomed = runtime_.AddSystem(FramePhase::Input, [&] { journal.push_back("doomed"); });
    std::weak_ptr<std::string> watch = big;
    // Gives up the test's own share, leaving the system's copy as the only owner that `watch` can
    // observe.
    big.reset();

    runtime_.Step(0.01);
    EXPECT_EQ(journal, (Journal{"first captured state that outgrows a small function", "second"}))
        << "a system added during the pass waits for the next one";
    EXPECT_TRUE(watch.expired()) << "a removed system is released once the pass is over";
    journal.clear();
    runtime_.Step(0.01);
    // The self-removed system and the doomed one are gone, and the one added in the first pass now
    // runs after the older one.
    EXPECT_EQ(journal, (Journal{"second", "added"}));
}

TEST_F(FrameLoopTest, FixedStepsFollowScaledTimeAndTheCap) {
    struct Counter : Behaviour {
        int steps = 0;
        void FixedUpdate() override {
            ++steps;
            // Inside a fixed step deltaTime reports the fixed step length, so the same movement
            // code works in both kinds of update.
            EXPECT_FLOAT_EQ(Time::deltaTime(), Time::fixedDeltaTime());
            EXPECT_TRUE(Time::inFixedTimeStep());
        }
    };
    Counter* counter = SceneObject::Create("C")->AddComponent<Counter>();
    struct Case {
        double realDelta;
        float timeScale;
        // A running total over all rows so far. The counter and the unused time carry over from
        // row to row, so the rows depend on their order.
        int totalSteps;
    };
    const Case cases[] = {
        {0.05, 1, 2},      // 0.05 → 2 steps, 0.01 left
        {0.05, 1, 5},      // 0.06 → 3 more
        {0.01, 1, 5},      // 0.01 gathered: no step yet
        {0.01, 1, 6},      // 0.02 → 1
        {0.02, 0, 6},      // paused: none
        {0.02, 2, 8},      // 0.04 scaled → 2
        {5.0, 1, 8 + 16},  // capped at 1/3 s → 16 steps (0.0133 left)
    };
    // In the last row 5 s is cut to 0.3333 s; 16 steps of 0.02 use 0.32 of it, and a 17th would
    // need 0.34.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.realDelta);
        Time::SetTimeScale(c.timeScale);
        runtime_.Step(c.realDelta);
        EXPECT_EQ(counter->steps, c.totalSteps);
        EXPECT_FALSE(Time::inFixedTimeStep());
    }
}

TEST_F(FrameLoopTest, TimeAdvancesScaledCappedAndReal) {
    HeadlessHost host(runtime_, 0.5);
    Time::SetTimeScale(2);
    host.RunFrames(1);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.5f);
    // Only the scaled clock is capped: 0.5 s becomes 1/3 s and then, at scale 2, 2/3 s, while the
    // unscaled delta and the real time keep the full 0.5 s.
    EXPECT_FLOAT_EQ(Time::deltaTime(), 2.0f / 3.0f) << "capped at 1/3 s, then scaled";
    EXPECT_NEAR(Time::time(), 2.0 / 3.0, 1e-6);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 0.5, 1e-9);
    EXPECT_EQ(Time::frameCount(), 1);

    // A negative scale is refused with one logged error, and the earlier value of 2 stays in
    // force.
    Time::SetTimeScale(-1);
    EXPECT_FLOAT_EQ(Time::timeScale(), 2.0f);
    EXPECT_EQ(log_.Sink().Texts(LogLevel::Error).size(), 1u);
}

TEST_F(FrameLoopTest, WorkPostedFromAWorkerThreadRunsOnTheMainThreadInTheFrame) {
    const auto mainId = std::this_thread::get_id();
    std::thread::id ranOn;
    bool ran = false;
    std::thread worker([&] {
        runtime_.mainContext().Post([&] {
            ranOn = std::this_thread::get_id();
            ran = true;
        });
    });
    // Once the worker has ended, the post is surely queued, and the plain variables are no longer
    // shared between running threads.
    worker.join();
    EXPECT_FALSE(ran) << "posted work waits for the frame";
    runtime_.Step(0.02);
    EXPECT_TRUE(ran);
    EXPECT_EQ(ranOn, mainId);
}

// Idle behaviours between the ones that take part in a pass are skipped in blocks; whichever slot
// a stepping behaviour sits in, by itself, at a block's edge or in the ragged tail, it still runs,
// in order, and one that a hook switches off later in the same pass no longer runs in it.
class FixedStepper : public Behaviour {
public:
    FixedStepper(Journal* journal, std::string name) : journal_(journal), name_(std::move(name)) {}
    // Optional: when set, this behaviour is disabled each time the stepper runs, in the middle of
    // the pass.
    Behaviour* disableWhenRun = nullptr;

protected:
    void FixedUpdate() override {
        journal_->push_back(name_);
        if (disableWhenRun) {
            disableWhenRun->SetEnabled(false);
        }
    }

private:
    Journal* journal_;
    std::string name_;
};
class Idle : public Behaviour {};

TEST_F(FrameLoopTest, AFixedStepPassFindsItsBehavioursAmongManyIdleOnes) {
    const std::vector<int> steppingSlots = {0, 7, 8, 9, 16, 23, 31, 40, 41};
    // Ends the range at slot 41, so that the last two steppers sit at the very end.
    const int slots = 42;
    FixedStepper* lateOne = nullptr;
    FixedStepper* atSeven = nullptr;
    for (int slot = 0; slot < slots; ++slot) {
        SceneObject* object = SceneObject::Create("S" + std::to_string(slot));
        if (std::find(steppingSlots.begin(), steppingSlots.end(), slot) != steppingSlots.end()) {
            auto* stepper = object->AddComponent<FixedStepper>(&journal, std::to_string(slot));
            atSeven = slot == 7 ? stepper : atSeven;
        } else if (slot == 29) {
            // The label is only text; this stepper is enabled and runs in the first pass, as
            // nothing switches it off until the second.
            lateOne = object->AddComponent<FixedStepper>(&journal, "29, switched off");
        } else {
            object->AddComponent<Idle>();
        }
    }
    // Makes the fixed step as long as the frame, so each Step below holds exactly one fixed pass.
    Time::SetFixedDeltaTime(0.1f);
    runtime_.Step(0.1);
    EXPECT_EQ(journal, (Journal{"0", "7", "8", "9", "16", "23", "29, switched off", "31", "40", "41"}));
    journal.clear();
    // Slot 7 runs before slot 29, so the pass must check again whether 29 is enabled when it gets
    // there; a list fixed at the start would still run it.
    atSeven->disableWhenRun = lateOne;
    runtime_.Step(0.1);
    EXPECT_EQ(journal, (Journal{"0", "7", "8", "9", "16", "23", "31", "40", "41"}));
}

TEST_F(FrameLoopTest, BehaviourAddedDuringUpdateStartsNextFrame) {
    struct Spawner : Behaviour {
        Journal* journal = nullptr;
        bool spawned = false;
        void Update() override {
            // Spawns once only, or the second frame would add another object.
            if (!spawned) {
                spawned = true;
                SceneObject::Create("Late")->AddComponent<AllHooks>(journal);
            }
        }
    };
    SceneObject::Create("S")->AddComponent<Spawner>()->journal = &journal;
    // Two frames of 0.001 s stay well below one fixed step, which is why no FixedUpdate shows up
    // in the journal.
    runtime_.Step(0.001);
    // Not even LateUpdate reaches the new behaviour in the frame that created it, since its Start
    // has not run yet.
    EXPECT_TRUE(journal.empty());
    runtime_.Step(0.001);
    EXPECT_EQ(journal, (Journal{"Late.Start", "Late.Update", "Late.LateUpdate"}));
}

}  // namespace
}  // namespace Engine

namespace Engine {
namespace {

struct CountingService {
    static inline int alive = 0;
    // Service passes the runtime to the constructor, and the pointer is kept so the test can
    // compare it.
    explicit CountingService(Runtime& runtime) : runtime(&runtime) { ++alive; }
    ~CountingService() { --alive; }
    Runtime* runtime;
};

TEST(RuntimeServiceTest, OnePerRuntimeAndGoneWithIt) {
    // Declared outside the inner block, so it still captures whatever the runtime logs while being
    // torn down.
    ScopedLogCapture quiet;
    {
        Runtime runtime;
        CountingService& first = runtime.Service<CountingService>();
        // The second request returns the same instance, as the equal addresses and the count of 1
        // show.
        EXPECT_EQ(&first, &runtime.Service<CountingService>());
        EXPECT_EQ(first.runtime, &runtime);
        EXPECT_EQ(CountingService::alive, 1);
    }
    EXPECT_EQ(CountingService::alive, 0);
}

}  // namespace
}  // namespace Engine
