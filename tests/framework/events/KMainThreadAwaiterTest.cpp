/*
 * Checks how coroutines and plain callbacks get onto the main thread, and when they resume there.
 * Work that is already on the main thread goes on at once; work from another thread, or a timed
 * wait, continues only during a later runtime step. Frames are advanced by hand, so a test decides
 * exactly when that can happen.
 */
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

#include "framework/events/KAwaitExtensions.h"
#include "framework/events/KMainContextUtil.h"
#include "framework/events/KMainThreadAwaiter.h"
#include "framework/events/KScheduler.h"
#include "platform/core/Time.h"
#include "platform/log/ScopedLogCapture.h"
#include "platform/scene/Runtime.h"
#include "platform/tasks/MainThread.h"
#include "platform/tasks/Task.h"
#include "platform/tasks/ThreadPool.h"

#include <gtest/gtest.h>

namespace Oskel {
namespace {

class KMainThreadAwaiterTest : public ::testing::Test {
protected:
    Engine::ScopedLogCapture log_;
    Engine::Runtime runtime_;
    // Has to follow runtime_: members are initialised in order, and the scheduler is fetched with
    // the runtime already up.
    KScheduler* scheduler_ = KScheduler::Instance();

    template <class T>
    bool FinishOnMain(const Engine::Task<T>& task) {
        // The frame limit turns a task that never completes into a failed test instead of a hang.
        for (int frame = 0; frame < 5000 && !task.IsCompleted(); ++frame) {
            runtime_.Step(0.02);
            // Step only advances game time; the sleep gives the worker real time to run.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return task.IsCompleted();
    }
};

// Thread numbers before and after the hop, and whether the second one is the main thread.
struct Hop {
    std::int32_t before = 0;
    std::int32_t after = 0;
    bool afterIsMain = false;
};

// The part before co_await runs on the caller's thread and the rest on whichever thread resumes
// it, so one body can record both.
Engine::Task<Hop> HopToMain() {
    Hop hop;
    hop.before = KMainContextUtil::CurrentThreadId();
    co_await KScheduler::WaitMainThread();
    hop.after = KMainContextUtil::CurrentThreadId();
    hop.afterIsMain = Engine::MainThread::IsMainThread();
    co_return hop;
}

TEST_F(KMainThreadAwaiterTest, InstallRecordsTheMainThreadAndItsContext) {
    EXPECT_EQ(KMainContextUtil::MainThreadId(), KMainContextUtil::CurrentThreadId());
    EXPECT_EQ(KMainContextUtil::MainSynchronizationContext(), Engine::MainThread::Context());
    EXPECT_TRUE(KMainContextUtil::IsMainContext());
    // Starts true so that the check fails if the thread never stores its answer.
    std::atomic<bool> onWorker{true};
    std::thread([&] { onWorker = KMainContextUtil::IsMainContext(); }).join();
    EXPECT_FALSE(onWorker);
}

TEST_F(KMainThreadAwaiterTest, AWorkerContinuesOnTheMainThread) {
    // The lambda itself returns a task; the outer task completes with the inner one's Hop.
    Engine::Task<Hop> task = Engine::ThreadPool::Shared().Run([] { return HopToMain(); });
    ASSERT_TRUE(FinishOnMain(task));
    const Hop hop = task.Result();
    EXPECT_NE(hop.before, KMainContextUtil::MainThreadId()) << "the first half ran on a worker";
    EXPECT_EQ(hop.after, KMainContextUtil::MainThreadId());
    EXPECT_TRUE(hop.afterIsMain);
}

TEST_F(KMainThreadAwaiterTest, OnTheMainThreadItGoesOnAtOnce) {
    Engine::Task<Hop> task = HopToMain();
    ASSERT_TRUE(task.IsCompleted()) << "resumed synchronously, before any frame";
    EXPECT_EQ(task.Result().before, task.Result().after);
}

Engine::Task<double> WaitThenTime(float seconds) {
    co_await KScheduler::Instance()->Wait(seconds);
    // The time is read right after the resume, so it tells which frame resumed the wait.
    co_return Engine::Time::time();
}

TEST_F(KMainThreadAwaiterTest, APositiveWaitResumesInTheSchedulerPassThatReachesIt) {
    Engine::Task<double> task = WaitThenTime(0.5f);
    // Three passes reach 0.15, 0.30 and 0.45 s, all short of 0.5 s.
    for (int frame = 0; frame < 3; ++frame) {
        runtime_.Step(0.15);
        EXPECT_FALSE(task.IsCompleted()) << "frame " << frame + 1;
    }
    runtime_.Step(0.15);  // the fourth pass brings the total to 0.6 s
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_NEAR(task.Result(), 0.6, 1e-5) << "resumed inside the fourth frame's pass";

    Engine::Time::SetTimeScale(0.0f);
    Engine::Task<double> frozen = WaitThenTime(0.5f);
    // Twenty frames would add up to 3 s, six times the wait, if the time scale were not zero.
    for (int frame = 0; frame < 20; ++frame) {
        runtime_.Step(0.15);
    }
    EXPECT_FALSE(frozen.IsCompleted()) << "no scaled time passes";
}

TEST_F(KMainThreadAwaiterTest, TheAwaiterIsCompletedOnlyAfterTheResume) {
    KMainThreadAwaiter awaiter = KAwaitExtensions::GetAwaiter(scheduler_->Wait(0.1f));
    bool sawDone = false;
    EXPECT_FALSE(awaiter.IsCompleted());
    // The continuation asks the awaiter from inside, which shows that it counts as completed
    // before the continuation runs.
    awaiter.OnCompleted([&] { sawDone = awaiter.IsCompleted(); });
    EXPECT_FALSE(awaiter.IsCompleted());
    runtime_.Step(0.2);
    EXPECT_TRUE(sawDone);
    EXPECT_TRUE(awaiter.IsCompleted());

    KMainThreadAwaiter now = KAwaitExtensions::GetAwaiter(KScheduler::WaitMainThread());
    bool ran = false;
    now.OnCompleted([&] { ran = true; });
    EXPECT_TRUE(ran) << "on the main thread the continuation runs inside OnCompleted";
}

TEST(KMainThreadHandOffTest, AWaitNeverResumedAbandonsItsTaskWhenTheRunEnds) {
    Engine::ScopedLogCapture log;
    // Declared outside the block so that it outlives the runtime and can be examined afterwards.
    Engine::Task<double> task;
    {
        Engine::Runtime runtime;
        // A single 0.1 s step cannot bring a 100 s wait due, so only the end of the runtime can
        // complete this task.
        task = WaitThenTime(100.0f);
        runtime.Step(0.1);
    }
    // The scheduler went with the run; the suspended task was freed, not leaked, and says so.
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_TRUE(task.IsFaulted());
}

TEST_F(KMainThreadAwaiterTest, RunOnMainSchedulerPostsFromOtherThreads) {
    // Zero stands for "not run yet", which is checked after the join and before the step.
    std::atomic<std::int32_t> ranOn{0};
    std::thread([&] {
        KScheduler::RunOnMainScheduler([&] { ranOn = KMainContextUtil::CurrentThreadId(); });
    }).join();
    EXPECT_EQ(ranOn, 0) << "posted, not run on the worker";
    runtime_.Step(0.02);
    EXPECT_EQ(ranOn, KMainContextUtil::MainThreadId());
    bool inline_ = false;
    // Called on the main thread, the command runs inside the call and needs no step.
    scheduler_->AddMainThreadCommand([&] { inline_ = true; });
    EXPECT_TRUE(inline_);
}

}  // namespace
}  // namespace Oskel
