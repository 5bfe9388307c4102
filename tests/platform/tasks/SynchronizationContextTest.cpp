/*
 * Pins down the work queue of a context and the coroutines that hop onto it. A posted item waits
 * until Drain, which runs the items queued at that moment and returns how many it took, so the
 * tests advance the queue by draining by hand. The second half uses Switch, which goes straight on
 * when the context is already current and otherwise queues the resumption like other work. A
 * queued resumption owns its coroutine frame, so destroying the context with it still pending
 * frees the frame and faults the task.
 */
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/log/ScopedLogCapture.h"
#include "platform/tasks/MainThread.h"
#include "platform/tasks/MainThreadScope.h"
#include "platform/tasks/SynchronizationContext.h"
#include "platform/tasks/Task.h"
#include "platform/tasks/TaskAbandonedError.h"
#include "platform/tasks/TaskCompletionSource.h"
#include "platform/tasks/ThreadPool.h"
#include "tests/platform/tasks/TaskTestSupport.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

using TaskTests::DrainUntil;
using TaskTests::kPatience;
using TaskTests::ThisThreadId;
using TaskTests::Tracked;

class SynchronizationContextTest : public ::testing::Test {
protected:
    std::shared_ptr<SynchronizationContext> context_ = SynchronizationContext::Create("test");
};

// Order is promised per poster, not between posters: each of the 4 threads posts 0 to 1999, and
// each list must come out as exactly that sequence. A lost, repeated or swapped item would make a
// list differ.
TEST_F(SynchronizationContextTest, WorkFromManyThreadsRunsOnceEachInOrderPerPoster) {
    constexpr int kPosters = 4;
    constexpr int kItems = 2000;
    // Touched only by drained work, i.e. only on this thread.
    std::vector<std::vector<int>> seen(kPosters);
    std::vector<std::thread> posters;
    for (int p = 0; p < kPosters; ++p) {
        posters.emplace_back([this, p, &seen] {
            for (int i = 0; i < kItems; ++i) {
                // p and i are copied because the item may run after the loop has moved on; seen is
                // taken by reference and outlives the posters, which are joined below.
                context_->Post([&seen, p, i] { seen[p].push_back(i); });
            }
        });
    }
    // Drained while the posters are still posting, as the frame loop would.
    const auto allSeen = [&] {
        std::size_t total = 0;
        for (const auto& s : seen) {
            total += s.size();
        }
        return total == static_cast<std::size_t>(kPosters * kItems);
    };
    ASSERT_TRUE(DrainUntil(*context_, allSeen));
    for (std::thread& poster : posters) {
        poster.join();
    }
    EXPECT_EQ(context_->Drain(), 0u);
    std::vector<int> expected(kItems);
    for (int i = 0; i < kItems; ++i) {
        expected[i] = i;
    }
    for (int p = 0; p < kPosters; ++p) {
        EXPECT_EQ(seen[p], expected) << "poster " << p;
    }
}

// A drain works on the items present when it starts. The first item posts a third during the
// drain, so the first call returns 2 and leaves 1 pending, and the second call returns 1. This
// bounds each drain even when work keeps posting work.
TEST_F(SynchronizationContextTest, WorkPostedWhileDrainingWaitsForTheNextDrain) {
    std::vector<std::string> ran;
    context_->Post([&] {
        ran.push_back("first");
        context_->Post([&] { ran.push_back("posted by first"); });
    });
    context_->Post([&] { ran.push_back("second"); });

    EXPECT_EQ(context_->Drain(), 2u);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(context_->Pending(), 1u);
    EXPECT_EQ(context_->Drain(), 1u);
    EXPECT_EQ(ran.back(), "posted by first");
    EXPECT_EQ(context_->Drain(), 0u);
}

TEST_F(SynchronizationContextTest, SelfRepostingWorkRunsOncePerDrain) {
    int runs = 0;
    // The lambda refers to again by reference and posts a copy of it, so again and runs must
    // outlive any drain that can run the copy.
    std::function<void()> again = [&] {
        ++runs;
        context_->Post(again);
    };
    context_->Post(again);
    for (int frame = 1; frame <= 3; ++frame) {
        EXPECT_EQ(context_->Drain(), 1u);
        EXPECT_EQ(runs, frame);
    }
    context_->Close();  // Drops the last re-post.
}

// Throwing items count as run, hence 4 from Drain though just two reach the vector. The int 7 is
// not a std::exception and has no what(), so its log line uses the generic wording.
TEST_F(SynchronizationContextTest, AThrowingItemIsLoggedAndTheRestStillRun) {
    ScopedLogCapture capture;
    std::vector<int> ran;
    context_->Post([&] { ran.push_back(1); });
    context_->Post([] { throw std::runtime_error("bad item"); });
    context_->Post([] { throw 7; });
    context_->Post([&] { ran.push_back(4); });

    EXPECT_EQ(context_->Drain(), 4u);
    EXPECT_EQ(ran, (std::vector<int>{1, 4}));
    EXPECT_EQ(capture.Sink().Texts(LogLevel::Error),
              (std::vector<std::string>{"SynchronizationContext 'test': posted work threw: bad item",
                                        "SynchronizationContext 'test': posted work threw an exception of "
                                        "unknown type"}));
}

TEST_F(SynchronizationContextTest, DrainingMakesTheContextCurrentAndRefusesToNest) {
    ASSERT_EQ(SynchronizationContext::Current(), nullptr);
    bool currentInside = false;
    // A value Drain would not return here, so the later 0 proves the nested call was made and took
    // nothing.
    std::size_t nested = 99;
    context_->Post([&] {
        currentInside = context_->IsCurrent();
        nested = context_->Drain();
    });
    context_->Post([] {});
    EXPECT_EQ(context_->Drain(), 2u);
    EXPECT_TRUE(currentInside);
    EXPECT_EQ(nested, 0u);
    EXPECT_EQ(SynchronizationContext::Current(), nullptr);
}

TEST_F(SynchronizationContextTest, ClosingDropsQueuedWorkUnrunAndRefusesMore) {
    bool ran = false;
    // The closure gets the sole strong reference by move, so the weak pointer expires when the
    // dropped item is destroyed, not merely when it is skipped.
    auto witness = std::make_shared<int>(0);
    std::weak_ptr<int> watch = witness;
    EXPECT_TRUE(context_->Post([&ran, witness = std::move(witness)] { ran = true; }));
    context_->Close();
    EXPECT_TRUE(context_->IsClosed());
    EXPECT_TRUE(watch.expired()) << "the dropped work's captures are released";
    EXPECT_FALSE(context_->Post([&ran] { ran = true; }));
    EXPECT_EQ(context_->Drain(), 0u);
    EXPECT_FALSE(ran);
}

TEST_F(SynchronizationContextTest, EmptyWorkIsRefused) {
    EXPECT_THROW(context_->Post(std::function<void()>()), std::invalid_argument);
    EXPECT_THROW(context_->Post(WorkItem()), std::invalid_argument);
    EXPECT_EQ(context_->Pending(), 0u);
}

TEST_F(SynchronizationContextTest, SetCurrentIsPerThread) {
    const auto previous = SynchronizationContext::SetCurrent(context_);
    EXPECT_EQ(previous, nullptr);
    EXPECT_TRUE(context_->IsCurrent());
    bool currentElsewhere = true;
    std::thread([&] { currentElsewhere = SynchronizationContext::Current() != nullptr; }).join();
    EXPECT_FALSE(currentElsewhere);
    EXPECT_EQ(SynchronizationContext::SetCurrent(nullptr), context_);
}

// ---- Switch: continuing on a context.

Task<std::vector<std::thread::id>> HopToWorkerAndBack(ThreadPool& pool,
                                                      std::shared_ptr<SynchronizationContext> main,
                                                      [[maybe_unused]] Tracked tracked) {
    std::vector<std::thread::id> threads{ThisThreadId()};
    co_await pool.Schedule();
    threads.push_back(ThisThreadId());
    co_await main->Switch();
    threads.push_back(ThisThreadId());
    co_return threads;
}

TEST(SwitchTest, FromAWorkerResumesOnTheMainThreadAtItsDrain) {
    MainThreadScope main;
    ThreadPool pool(2);
    Task<std::vector<std::thread::id>> task = HopToWorkerAndBack(pool, main.Context(), Tracked());
    // The switch back is queued on the main context, so this thread has to keep draining; blocking
    // on Result instead would leave the resumption unrun.
    ASSERT_TRUE(DrainUntil(*main.Context(), [&] { return task.IsCompleted(); }));
    const std::vector<std::thread::id> threads = task.Result();
    ASSERT_EQ(threads.size(), 3u);
    EXPECT_EQ(threads[0], MainThread::Id());
    EXPECT_NE(threads[1], MainThread::Id());
    EXPECT_EQ(threads[2], MainThread::Id());
}

Task<int> SwitchAndCount(std::shared_ptr<SynchronizationContext> context, int* steps) {
    // The counter tells how far the body got: 1 before the switch, 2 after it. It belongs to the
    // caller and must outlive the suspended coroutine.
    ++*steps;
    co_await context->Switch();
    ++*steps;
    co_return *steps;
}

TEST(SwitchTest, OnTheCurrentContextGoesOnWithoutSuspending) {
    MainThreadScope main;
    int steps = 0;
    Task<int> task = SwitchAndCount(main.Context(), &steps);
    // Resumed synchronously, before control came back here; nothing was queued.
    EXPECT_TRUE(task.IsCompleted());
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(main.Context()->Pending(), 0u);
}

TEST(SwitchTest, ToAnotherContextWaitsForItsDrain) {
    auto other = SynchronizationContext::Create("other");
    int steps = 0;
    Task<int> task = SwitchAndCount(other, &steps);
    EXPECT_EQ(steps, 1);
    EXPECT_FALSE(task.IsCompleted());
    EXPECT_EQ(other->Drain(), 1u);
    EXPECT_EQ(task.Result(), 2);
}

TEST(SwitchTest, ToAClosedContextFailsInTheAwaitingCoroutine) {
    auto closed = SynchronizationContext::Create("gone");
    closed->Close();
    int steps = 0;
    // The refusal surfaces at the co_await, after the first increment, so the call itself returns
    // a faulted task rather than throwing, and steps stays at 1.
    Task<int> task = SwitchAndCount(closed, &steps);
    ASSERT_TRUE(task.IsFaulted());
    EXPECT_EQ(steps, 1);
    try {
        (void)task.Result();
        ADD_FAILURE() << "expected a fault";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "SynchronizationContext 'gone' is closed: cannot continue on it");
    }
}

Task<int> SwitchThere(SynchronizationContext* context, [[maybe_unused]] Tracked tracked) {
    // The raw pointer matters: with a shared_ptr parameter the frame would own the context whose
    // queue owns the frame, and the reset in the test would destroy neither.
    co_await context->Switch();
    co_return 1;
}

TEST(SwitchTest, AWaitingSwitchDoesNotKeepItsContextAlive) {
    ASSERT_EQ(Tracked::live.load(), 0);
    auto context = SynchronizationContext::Create("short-lived");
    Task<int> task = SwitchThere(context.get(), Tracked());
    EXPECT_EQ(context->Pending(), 1u);
    EXPECT_EQ(Tracked::live.load(), 1);

    context.reset();  // Nothing will ever drain it: the pending frame is destroyed with it.
    EXPECT_EQ(Tracked::live.load(), 0);
    ASSERT_TRUE(task.IsFaulted());
    EXPECT_THROW((void)task.Result(), TaskAbandonedError);
}

Task<int> AwaitHolding(Task<int> input, [[maybe_unused]] Tracked tracked) {
    co_return co_await input;
}

TEST(SwitchTest, AContextKeptOnlyByAnAwaiterIsDestroyedAfterTheResumptionIsPosted) {
    ASSERT_EQ(Tracked::live.load(), 0);
    ThreadPool pool(1);
    TaskCompletionSource<int> source;
    Task<int> task;
    {
        auto context = SynchronizationContext::Create("short-lived");
        // Made current just long enough for the await to capture it. Clearing it and leaving the
        // block drop the other two references, the thread's and the local one.
        SynchronizationContext::SetCurrent(context);
        task = AwaitHolding(source.Task(), Tracked());
        SynchronizationContext::SetCurrent(nullptr);
    }
    // The context now lives only in the awaiter's captured continuation. Completing on a worker
    // posts there and lets go: nothing can drain it, so the frame is freed and the task abandoned.
    pool.Run([source] { source.SetResult(1); }).Wait();
    // The source is still alive and was completed with 1, so the abandonment comes from the lost
    // frame and not from the source.
    ASSERT_TRUE(task.IsFaulted());
    EXPECT_THROW((void)task.Result(), TaskAbandonedError);
    EXPECT_EQ(Tracked::live.load(), 0);
}

}  // namespace
}  // namespace Engine
