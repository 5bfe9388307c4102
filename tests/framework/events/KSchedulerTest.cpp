/*
 * Drives a frame-based scheduler by hand and checks when, how often and in what order its
 * callbacks run. Tests schedule work, step the runtime by chosen frame lengths, then read a
 * counter or the journal the callbacks append to. A scheduler pass runs due events first, newest
 * before oldest, and then the updatables. Paused events are dropped from the list during a pass,
 * not at the moment of pausing, which explains several extra frames here. The last test covers a
 * timer component that reports through the event handler table.
 */
#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "framework/events/KEventHandler.h"
#include "framework/events/KEventTimer.h"
#include "framework/events/KScheduler.h"
#include "platform/core/Time.h"
#include "platform/log/ScopedLogCapture.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneObject.h"

#include <gtest/gtest.h>

namespace Oskel {
namespace {

using EventPtr = KScheduler::EventPtr;

/// A scheduler on a scripted frame clock: every Frame(seconds) is one engine frame of that length.
struct SchedulerWorld {
    // Members are initialised in this order: the log capture is in place before the runtime
    // starts, and the runtime is up before Instance() is called. Keep the order.
    Engine::ScopedLogCapture log;
    std::vector<std::string> journal;
    Engine::Runtime runtime;
    KScheduler* scheduler = KScheduler::Instance();

    void Frame(double seconds) { runtime.Step(seconds); }
};

class KSchedulerTest : public ::testing::Test {
protected:
    SchedulerWorld world_;
    // Bound to the contents of world_, so it has to be declared after it.
    KScheduler& scheduler_ = *world_.scheduler;
    std::vector<std::string>& journal_ = world_.journal;
    // The returned callback copies the text but holds this, so it must not be called once the
    // fixture is gone.
    std::function<void()> Note(std::string what) {
        return [this, what] { journal_.push_back(what); };
    }
};

// One row: what is scheduled before the first frame, the frames, what may happen after each frame,
// and how many calls have been made after each frame.
struct TimingCase {
    const char* name;
    std::function<EventPtr(KScheduler&, int& calls)> arrange;
    std::vector<double> frames;
    // Indexed in step with frames, so it needs an entry for each of them. Counts are running
    // totals, not calls per frame.
    std::vector<int> callsAfterFrame;
    // Optional. It gets the zero-based frame index and runs after that frame's count was checked,
    // so its effect shows from the next entry on.
    std::function<void(std::size_t frame, const EventPtr&)> afterFrame = nullptr;
};

// In the first row the time goes 0.4, 0.8, 1.2 and passes 1.0 on the third frame. In the second,
// 0.6 passes 0.5 and leaves 0.1, so two more frames of 0.2 complete the next interval at 1.0 s.
TEST_F(KSchedulerTest, CallsComeAtTheScheduledFrames) {
    const std::vector<TimingCase> cases = {
        {"Schedule(1.0) with 0.4 s frames fires on the third frame",
         [](KScheduler& s, int& calls) { return s.Schedule(1.0f, [&calls] { ++calls; }); },
         {0.4, 0.4, 0.4, 0.4},
         {0, 0, 1, 1}},
        {"Repeat(0.5) with 0.2 s frames calls at 0.6 s and 1.0 s",
         [](KScheduler& s, int& calls) { return s.Repeat(0.5f, [&calls] { ++calls; }); },
         {0.2, 0.2, 0.2, 0.2, 0.2},
         {0, 0, 1, 1, 2}},
        {"SetPlaySpeed(2) halves the wait",
         [](KScheduler& s, int& calls) {
             EventPtr e = s.Schedule(1.0f, [&calls] { ++calls; });
             // Speed scales the time added: a 0.25 s frame counts as 0.5 s, so the second frame
             // reaches 1.0.
             e->SetPlaySpeed(2.0f);
             return e;
         },
         {0.25, 0.25, 0.25},
         {0, 1, 1}},
        {"SetPlaySpeed(0) never fires",
         [](KScheduler& s, int& calls) {
             EventPtr e = s.Schedule(1.0f, [&calls] { ++calls; });
             e->SetPlaySpeed(0.0f);
             return e;
         },
         {0.3, 0.3, 0.3, 0.3, 0.3},
         {0, 0, 0, 0, 0}},
        {"a paused event keeps its time and goes on after Resume",
         [](KScheduler& s, int& calls) { return s.Schedule(0.5f, [&calls] { ++calls; }); },
         {0.3, 0.3, 0.3, 0.3},
         {0, 0, 0, 1},
         [](std::size_t frame, const EventPtr& e) {
             // The 0.3 s from the first frame is kept, the next two frames add nothing, and the
             // fourth brings it to 0.6, past 0.5.
             if (frame == 0) {
                 e->Pause();
             } else if (frame == 2) {
                 e->Resume();
             }
         }},
        {"Stop starts the time over; Play runs it from zero",
         [](KScheduler& s, int& calls) { return s.Schedule(0.5f, [&calls] { ++calls; }); },
         {0.3, 0.3, 0.3, 0.3},
         {0, 0, 0, 1},
         [](std::size_t frame, const EventPtr& e) {
             // Stop throws away the 0.3 s already run. After Play the third frame gives 0.3 and
             // the fourth 0.6; had the time been kept, the call would have come a frame earlier.
             if (frame == 0) {
                 e->Stop();
                 EXPECT_EQ(e->CurrentTime(), 0.0f);
             } else if (frame == 1) {
                 e->Play();
             }
         }},
        {"a one-shot played again from its own callback fires again",
         [](KScheduler& s, int& calls) {
             // A cell for the event's own address: the event cannot hold itself without a cycle.
             auto self = std::make_shared<KScheduledEvent*>(nullptr);
             // The cell is filled after Schedule returns, which is early enough because the
             // callback first runs inside a later frame. The test on calls limits the replay to
             // one, so the total stays at 2.
             EventPtr e = s.Schedule(0.3f, [&calls, self] {
                 ++calls;
                 if (calls < 2) {
                     (*self)->Play();
                 }
             });
             *self = e.get();
             return e;
         },
         {0.3, 0.3, 0.3},
         {1, 2, 2}},
    };
    for (const TimingCase& row : cases) {
        SCOPED_TRACE(row.name);
        // A new world per row, so that events and elapsed time left by one row cannot influence
        // the next.
        SchedulerWorld world;
        int calls = 0;
        EventPtr event = row.arrange(*world.scheduler, calls);
        for (std::size_t frame = 0; frame < row.frames.size(); ++frame) {
            world.Frame(row.frames[frame]);
            EXPECT_EQ(calls, row.callsAfterFrame[frame]) << "after frame " << frame + 1;
            if (row.afterFrame) {
                row.afterFrame(frame, event);
            }
        }
    }
}

TEST_F(KSchedulerTest, AOneShotIsPausedWithZeroTimeOnceItHasCalled) {
    // The time after the four frames is 0.3, 0.6, 0.9 and 1.2, so the call comes on the last frame
    // of the loop.
    EventPtr event = scheduler_.Schedule(1.0f, Note("called"));
    world_.Frame(0.3);
    EXPECT_NEAR(event->RemainingTime(), 0.7f, 1e-5f);
    for (int i = 0; i < 3; ++i) {
        world_.Frame(0.3);
    }
    EXPECT_EQ(journal_.size(), 1u);
    EXPECT_TRUE(event->IsPause());
    EXPECT_EQ(event->CurrentTime(), 0.0f);
    EXPECT_EQ(event->RemainingTime(), 0.0f) << "a paused event has nothing remaining";
    // The one-shot pauses itself when it calls but stays in the active list until another pass
    // removes it, hence this extra frame.
    world_.Frame(0.3);
    EXPECT_TRUE(scheduler_.ActiveEvents().empty()) << "the paused event left the list at the next pass";
}

TEST_F(KSchedulerTest, ALongFrameCatchesUpARepeatAndKeepsTheRemainder) {
    int calls = 0;
    EventPtr event = scheduler_.Repeat(0.5f, [&calls] { ++calls; });
    // Frames are capped at a third of a second before scaling, so a 1.6 s frame is a scaled one.
    Engine::Time::SetTimeScale(4.8f);
    // A third of a second at scale 4.8 is 1.6 s: three whole intervals of 0.5 and 0.1 left over.
    world_.Frame(1.0 / 3.0);
    EXPECT_NEAR(scheduler_.DeltaTime(), 1.6f, 1e-5f);
    EXPECT_EQ(calls, 3);
    EXPECT_NEAR(event->CurrentTime(), 0.1f, 1e-5f);
    Engine::Time::SetTimeScale(1.0f);
    // The carried 0.1 plus 0.3 is 0.4, still short of 0.5, so no call is due yet.
    world_.Frame(0.3);
    EXPECT_EQ(calls, 3);
    world_.Frame(0.1);
    EXPECT_EQ(calls, 4) << "0.1 carried over plus 0.4 completes the next interval";
}

TEST_F(KSchedulerTest, ARepeatWhoseCallbackZeroesItsIntervalEndsTheCatchUp) {
    int calls = 0;
    EventPtr event;
    // Captures event by reference because the handle is assigned only once Repeat has returned; a
    // copy taken here would be empty.
    event = scheduler_.Repeat(0.1f, [&] {
        ++calls;
        event->SetDuration(0.0f);
    });
    // This frame spans three intervals of 0.1 s, yet one call comes: the callback sets the
    // interval to zero, and catching up in steps of zero would never use up the remaining time.
    world_.Frame(0.3);
    EXPECT_EQ(calls, 1) << "no endless loop; later passes call once per frame";
    world_.Frame(0.1);
    EXPECT_EQ(calls, 2);
}

TEST_F(KSchedulerTest, TheGameTimeScaleStopsTimedCallsButNotZeroDelays) {
    Engine::Time::SetTimeScale(0.0f);
    scheduler_.Schedule(1.0f, Note("one second"));
    // A zero delay is due without any time passing, so it runs although the scaled delta stays 0.
    // The one-second event gains nothing in ten frames.
    scheduler_.Schedule(0.0f, Note("zero"));
    for (int i = 0; i < 10; ++i) {
        world_.Frame(0.3);
    }
    EXPECT_EQ(journal_, std::vector<std::string>{"zero"});
    EXPECT_EQ(scheduler_.DeltaTime(), 0.0f);
}

TEST_F(KSchedulerTest, EventsDueInOnePassRunNewestFirst) {
    scheduler_.Schedule(0.2f, Note("first"));
    scheduler_.Schedule(0.2f, Note("second"));
    scheduler_.Schedule(0.2f, Note("third"));
    // All three pass 0.2 s in this one pass, so the order comes from their places in the list
    // alone. Code that needs oldest first cannot rely on scheduling order.
    world_.Frame(0.3);
    EXPECT_EQ(journal_, (std::vector<std::string>{"third", "second", "first"}));
}

TEST_F(KSchedulerTest, PauseAndResumeInOneFrameKeepThePlace) {
    EventPtr first = scheduler_.Schedule(0.2f, Note("first"));
    scheduler_.Schedule(0.2f, Note("second"));
    // Pausing only marks the event; the pass is what takes it off the list. Resumed before a pass
    // has seen it, it is still in its old place.
    first->Pause();
    first->Resume();
    world_.Frame(0.3);
    EXPECT_EQ(journal_, (std::vector<std::string>{"second", "first"}));

    journal_.clear();
    EventPtr a = scheduler_.Schedule(0.2f, Note("a"));
    scheduler_.Schedule(0.2f, Note("b"));
    a->Pause();
    world_.Frame(0.1);  // a leaves the list
    a->Resume();        // and comes back at the end: newest now
    // a was paused before its first frame and so starts from zero, reaching 0.2 here, while b
    // stands at 0.3. Both are due in this pass, and a runs first because it rejoined later.
    world_.Frame(0.2);
    EXPECT_EQ(journal_, (std::vector<std::string>{"a", "b"}));
}

TEST_F(KSchedulerTest, ACancelledEventNeverCallsAgainNotEvenLaterInThePass) {
    EventPtr handle = scheduler_.Schedule(0.2f, Note("cancelled"));
    // Cancel takes the handle by reference and empties it, so a second reference is needed to look
    // at the event afterwards.
    EventPtr kept = handle;
    // Newer, so it runs first in the pass and cancels the older one that is due in the same pass.
    scheduler_.Schedule(0.2f, [&] {
        journal_.push_back("canceller");
        KScheduler::Cancel(handle);
    });
    world_.Frame(0.3);
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(journal_, std::vector<std::string>{"canceller"});

    kept->Play();
    // Two frames of 0.3 would be ample for a 0.2 s delay, so silence here means the cancelled
    // event was not armed again.
    world_.Frame(0.3);
    world_.Frame(0.3);
    EXPECT_EQ(journal_, std::vector<std::string>{"canceller"}) << "Play on a kept reference does nothing";

    // Cancelling is sticky: Play alone has no effect until Reset has lifted it.
    kept->Reset();
    kept->Play();
    world_.Frame(0.3);
    EXPECT_EQ(journal_, (std::vector<std::string>{"canceller", "cancelled"})) << "Reset re-arms it";

    EventPtr none;
    KScheduler::Cancel(none);  // an empty handle: nothing happens
    EventPtr paused = scheduler_.Schedule(1.0f, Note("paused"));
    paused->Pause();
    // A paused event can be cancelled as well, and its handle is emptied in the same way.
    KScheduler::Cancel(paused);
    EXPECT_EQ(paused, nullptr);
}

TEST_F(KSchedulerTest, FinishCallsAtOnceAndLeavesTheEventPaused) {
    EventPtr event = scheduler_.Schedule(5.0f, Note("finished"));
    world_.Frame(0.3);
    // The callback runs inside this call, with no frame needed.
    event->Finish();
    EXPECT_EQ(journal_, std::vector<std::string>{"finished"});
    EXPECT_TRUE(event->IsPause());
    EXPECT_EQ(event->CurrentTime(), 0.0f);
    // Twenty frames of 0.3 s make 6 s, longer than the 5 s delay, so a second call at the original
    // due time would show up here.
    for (int i = 0; i < 20; ++i) {
        world_.Frame(0.3);
    }
    EXPECT_EQ(journal_.size(), 1u);
}

TEST_F(KSchedulerTest, RepeatWithoutADelayCallsOnceAndWarns) {
    int got = 0;
    // With a zero interval the callback runs inside Repeat itself and no event is made, so callers
    // must be ready for a null result. The trailing 7 is the stored argument handed to the
    // callback.
    EventPtr event = scheduler_.Repeat<int>(
        0.0f, [&got](int value) { got = value; }, 7);
    EXPECT_EQ(event, nullptr);
    EXPECT_EQ(got, 7);
    const auto warnings = world_.log.Sink().Texts(Engine::LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("[Warning] Repeat Delay is Zero. Function Call Just Once."),
              std::string::npos);
}

TEST_F(KSchedulerTest, StoredArgumentsReachTheCallback) {
    std::string seen;
    // The argument types are spelled out so that "two" is stored as a std::string and not as a
    // pointer to the literal.
    auto event = scheduler_.Schedule<int, std::string, double, char, bool, long, float>(
        0.1f,
        [&seen](int a, std::string b, double c, char d, bool e, long f, float g) {
            seen = std::to_string(a) + b + std::to_string(static_cast<int>(c)) + d + (e ? "T" : "F") +
                   std::to_string(f) + std::to_string(static_cast<int>(g));
        },
        1, "two", 3.0, '4', true, 6L, 7.0f);
    // The common event type does not know the argument types, so the cast must name exactly the
    // list given to Schedule. Accessors count from 1.
    auto& typed =
        static_cast<KScheduledEventInst<int, std::string, double, char, bool, long, float>&>(*event);
    EXPECT_EQ(typed.Arg2(), "two");
    EXPECT_EQ(typed.Arg7(), 7.0f);
    world_.Frame(0.2);
    // Built piece by piece: 1, two, 3, 4, T, 6, 7.
    EXPECT_EQ(seen, "1two34T67");
}

// Schedules from its own Update, which runs before the scheduler's (it was made first).
class EarlyScheduler : public Engine::Behaviour {
public:
    std::function<void()> onUpdate;

private:
    void Update() override {
        // Component updates may come before a callback is set, and calling an empty std::function
        // throws.
        if (onUpdate) {
            onUpdate();
        }
    }
};

// Does without the fixture, which would create the scheduler first. Here the behaviour has to
// exist before Instance() is called, so that its Update precedes the scheduler's pass in the same
// frame.
TEST(KSchedulerZeroDelayTest, RunsInTheSchedulersNextPass) {
    Engine::ScopedLogCapture log;
    Engine::Runtime runtime;
    std::vector<std::string> journal;
    auto* early = Engine::SceneObject::Create("Early")->AddComponent<EarlyScheduler>();
    KScheduler* scheduler = KScheduler::Instance();
    // Stays at -1 if the call never comes, which neither expected value can be mistaken for.
    std::int64_t frameOfCall = -1;
    std::int64_t frameOfNested = -1;
    bool scheduled = false;
    early->onUpdate = [&] {
        // exchange returns the old flag while setting it, so the body below runs in the first
        // Update and later ones return at once.
        if (std::exchange(scheduled, true)) {
            return;
        }
        const std::int64_t scheduledIn = Engine::Time::frameCount();
        // scheduledIn is copied because it is a local of onUpdate and is gone when the callback
        // runs; the other names belong to the test body and outlive it.
        scheduler->Schedule(0.0f, [&, scheduledIn] {
            frameOfCall = Engine::Time::frameCount() - scheduledIn;
            const std::int64_t nestedIn = Engine::Time::frameCount();
            scheduler->Schedule(0.0f,
                                [&, nestedIn] { frameOfNested = Engine::Time::frameCount() - nestedIn; });
        });
    };
    for (int i = 0; i < 4; ++i) {
        runtime.Step(0.1);
    }
    EXPECT_EQ(frameOfCall, 0) << "made before the pass: the same frame";
    EXPECT_EQ(frameOfNested, 1) << "made inside the pass: the next frame";
}

TEST_F(KSchedulerTest, UpdatablesRunEveryPassAndCancelOneAtATime) {
    int calls = 0;
    KEventCallback<> tick = [&calls] { ++calls; };
    scheduler_.AddUpdatable(tick);
    // Adding the same callback twice is not merged: it runs twice per pass. One cancel removes one
    // entry, so the total goes from 2 to 3 in the second frame.
    scheduler_.AddUpdatable(tick);
    world_.Frame(0.1);
    EXPECT_EQ(calls, 2);
    scheduler_.CancelUpdatable(tick);
    scheduler_.CancelUpdatable([] {});  // never added: no effect
    world_.Frame(0.1);
    EXPECT_EQ(calls, 3);
}

TEST_F(KSchedulerTest, EventsRunBeforeUpdatablesAndNewestFirst) {
    scheduler_.AddUpdatable(KEventCallback<>(Note("updatable 1")));
    scheduler_.AddUpdatable(KEventCallback<>(Note("updatable 2")));
    scheduler_.Schedule(0.0f, Note("event"));
    world_.Frame(0.1);
    EXPECT_EQ(journal_, (std::vector<std::string>{"event", "updatable 2", "updatable 1"}));
}

TEST_F(KSchedulerTest, AnErrorEndsThePassAndTheNextFrameGoesOn) {
    scheduler_.Schedule(0.1f, Note("older"));
    // Newer than the other event, so the pass reaches it first. The exception does not leave
    // Frame: it becomes one logged error.
    scheduler_.Schedule(0.1f, [] { throw std::runtime_error("callback failed"); });
    world_.Frame(0.2);
    EXPECT_TRUE(journal_.empty()) << "the older event comes after the failing one in the pass";
    EXPECT_EQ(world_.log.Sink().Texts(Engine::LogLevel::Error).size(), 1u);
    world_.Frame(0.2);
    // Also shows that the failing event does not run again: being newer it would come first,
    // throw, and keep the older one from running once more.
    EXPECT_EQ(journal_, std::vector<std::string>{"older"});
}

TEST_F(KSchedulerTest, TheInstanceIsOneObjectNamedKScheduler) {
    EXPECT_EQ(KScheduler::Instance(), &scheduler_);
    EXPECT_EQ(scheduler_.sceneObject()->name(), "KScheduler");
    // Built directly instead of through Schedule: it finds the scheduler by itself, accepts a null
    // callback and starts paused.
    KScheduledEventInst<> made(2.0f, nullptr);
    EXPECT_EQ(made.Scheduler(), &scheduler_);
    EXPECT_TRUE(made.IsPause());
    EXPECT_TRUE(scheduler_.ActiveEvents().empty()) << "a made event stays outside the lists until played";
}

TEST_F(KSchedulerTest, AnEventWithoutArgumentsCanBeMadeBareAndPlayedLater) {
    auto bare = std::make_shared<KScheduledEventInst<>>();
    EXPECT_EQ(bare->Scheduler(), &scheduler_);
    EXPECT_EQ(bare->Duration(), 0.0f);
    EXPECT_FALSE(bare->Action());
    EXPECT_TRUE(bare->IsPause());
    bare->SetDuration(0.3f);
    bare->Play();
    // At 0.2 s it is short of 0.3 and still playing; the next frame takes it to 0.4 and ends it.
    world_.Frame(0.2);
    EXPECT_TRUE(bare->IsPlay());
    world_.Frame(0.2);
    EXPECT_TRUE(bare->IsPause()) << "its one call, to no callback, is made and ends it";
}

TEST_F(KSchedulerTest, AnEventTimerSendsItsEventOncePerArming) {
    Engine::SceneObject* holder = Engine::SceneObject::Create("Timer");
    KEventHandler::RegisterEvent<>(holder, "OnEventTimerEnd", [this] {
        // Records the time in tenths of a second, rounded because summed frame lengths are not
        // exact; 3.2 s becomes 32.
        journal_.push_back("end at " +
                           std::to_string(static_cast<int>(std::lround(Engine::Time::time() * 10))));
    });
    auto* timer = holder->AddComponent<KEventTimer>();
    timer->Duration = 2.0f;
    timer->Play();  // armed again the same frame: reset, still one event
    EXPECT_TRUE(timer->IsPlay());
    for (int i = 0; i < 5; ++i) {
        world_.Frame(0.2);  // 1 s
    }
    // Disabling drops the 1 s already waited instead of keeping it. With the time kept, the event
    // would come at about 2.2 s.
    timer->SetEnabled(false);
    EXPECT_FALSE(timer->IsPlay());
    world_.Frame(0.2);
    timer->SetEnabled(true);
    // Runs to about 4.2 s, well past the expected end, so that an unwanted second event would land
    // in the journal.
    for (int i = 0; i < 15; ++i) {
        world_.Frame(0.2);
    }
    // Enabled again at 1.2 s: the event comes 2 s of passes later, at 3.2 s.
    EXPECT_EQ(journal_, std::vector<std::string>{"end at 32"});
    // The handler table is static and the registered callback holds this, so it is emptied before
    // the fixture goes away.
    KEventHandler::ClearTable();
}

}  // namespace
}  // namespace Oskel
