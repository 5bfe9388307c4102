/*
 * Checks how a coroutine task starts, completes, faults and frees its frame, and on which thread
 * it resumes. A task body runs eagerly to its first suspension; a completion source held by the
 * test then finishes the awaited task, and the value or exception climbs the chain of awaiters. If
 * the awaiter had a context, completion from a worker is queued there and needs a Drain; without
 * one it resumes inside the completing call. Losing the last source copy or a queued resumption
 * faults the task with TaskAbandonedError. The frame tests count live Tracked objects, so they
 * must start from zero.
 */
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/log/ScopedLogCapture.h"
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

// ---- A chain of three coroutines over a source the test completes.

Task<int> Leaf(Task<int> input) {
    const int value = co_await input;
    if (value < 0) {
        throw std::runtime_error("negative input " + std::to_string(value));
    }
    co_return value * 2;
}

Task<std::string> Middle(Task<int> input) {
    const int doubled = co_await Leaf(input);
    co_return "value " + std::to_string(doubled);
}

Task<std::string> Top(Task<int> input, std::vector<std::string>* steps) {
    steps->push_back("top started");
    std::string text = co_await Middle(input);
    steps->push_back("top resumed");
    co_return text + "!";
}

TEST(TaskTest, ValuesFlowUpAChainOnceTheSourceCompletes) {
    TaskCompletionSource<int> source;
    std::vector<std::string> steps;
    Task<std::string> top = Top(source.Task(), &steps);

    // Eager start: the body ran up to its first real suspension before Top returned.
    EXPECT_EQ(steps, std::vector<std::string>{"top started"});
    EXPECT_FALSE(top.IsCompleted());

    source.SetResult(21);
    // Completion on this thread, and no context anywhere: the whole chain resumed inside SetResult.
    ASSERT_TRUE(top.IsCompleted());
    EXPECT_TRUE(top.IsCompletedSuccessfully());
    EXPECT_EQ(top.Result(), "value 42!");
    EXPECT_EQ(steps, (std::vector<std::string>{"top started", "top resumed"}));
}

TEST(TaskTest, ACompletedChainFinishesBeforeTheCallReturns) {
    std::vector<std::string> steps;
    // FromResult is complete already, so no co_await in the chain suspends: 5 is doubled to 10
    // before Top returns, with no source or drain involved.
    Task<std::string> top = Top(Task<int>::FromResult(5), &steps);
    ASSERT_TRUE(top.IsCompleted());
    EXPECT_EQ(top.Result(), "value 10!");
}

TEST(TaskTest, ExceptionsTravelThroughTwoLevelsToTheTopAwaiter) {
    TaskCompletionSource<int> source;
    std::vector<std::string> steps;
    Task<std::string> top = Top(source.Task(), &steps);
    // The -3 makes Leaf throw; neither Middle nor Top catches it, so the same message reaches the
    // test and the steps stop at "top started".
    source.SetResult(-3);

    ASSERT_TRUE(top.IsCompleted());
    EXPECT_TRUE(top.IsFaulted());
    EXPECT_FALSE(top.IsCompletedSuccessfully());
    EXPECT_EQ(steps, std::vector<std::string>{"top started"});
    ASSERT_NE(top.Exception(), nullptr);
    try {
        (void)top.Result();
        ADD_FAILURE() << "Result must rethrow the fault";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "negative input -3");
    }
    // Every read rethrows the same fault; reading it does not consume it.
    EXPECT_THROW((void)top.Result(), std::runtime_error);
}

Task<std::string> Recovering(Task<int> input) {
    try {
        // The awaited fault is rethrown at this co_await, inside the try, so the catch sees it and
        // the task ends with a value instead of a fault.
        co_return co_await Middle(input);
    } catch (const std::runtime_error& e) {
        co_return std::string("recovered from ") + e.what();
    }
}

TEST(TaskTest, AnAwaiterCanCatchTheFaultOfWhatItAwaits) {
    TaskCompletionSource<int> source;
    Task<std::string> task = Recovering(source.Task());
    source.SetException(std::runtime_error("lost connection"));
    ASSERT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_EQ(task.Result(), "recovered from lost connection");
}

// ---- Void tasks.

Task<> Append(std::vector<int>* out, Task<> gate, int value) {
    co_await gate;
    out->push_back(value);
}

Task<> AppendTwice(std::vector<int>* out, Task<> gate) {
    // The appends run one after the other: the second starts once the first is done, and a faulted
    // gate leaves the function here before 2 is appended. The second gate is complete, so it adds
    // no suspension.
    co_await Append(out, gate, 1);
    co_await Append(out, Task<>::CompletedTask(), 2);
}

TEST(TaskTest, VoidTasksChainAndCarryFaults) {
    std::vector<int> out;
    TaskCompletionSource<> gate;
    Task<> both = AppendTwice(&out, gate.Task());
    EXPECT_TRUE(out.empty());
    gate.SetResult();
    ASSERT_TRUE(both.IsCompletedSuccessfully());
    EXPECT_EQ(out, (std::vector<int>{1, 2}));
    both.Result();  // Nothing to return, nothing thrown.

    TaskCompletionSource<> failing;
    Task<> faulted = AppendTwice(&out, failing.Task());
    failing.SetException(std::make_exception_ptr(std::logic_error("gate broke")));
    EXPECT_TRUE(faulted.IsFaulted());
    EXPECT_THROW(faulted.Result(), std::logic_error);
    EXPECT_EQ(out, (std::vector<int>{1, 2}));
}

// ---- Shared handles.

Task<int> PlusOne(Task<int> input) {
    co_return co_await input + 1;
}

TEST(TaskTest, OneTaskServesSeveralAwaitersAndPollers) {
    TaskCompletionSource<int> source;
    Task<int> shared = source.Task();
    // Two awaiters and a plain copy hang on one completion. Each awaiter reads the value without
    // using it up, so 9 gives 10 twice and the shared handles still read 9.
    Task<int> first = PlusOne(shared);
    Task<int> second = PlusOne(shared);
    Task<int> copy = shared;
    EXPECT_FALSE(copy.IsCompleted());

    source.SetResult(9);
    EXPECT_EQ(first.Result(), 10);
    EXPECT_EQ(second.Result(), 10);
    EXPECT_EQ(copy.Result(), 9);
    EXPECT_EQ(shared.Result(), 9);
}

TEST(TaskTest, ResultOnACompletedTaskReturnsAtOnceAndWaitsOtherwise) {
    EXPECT_EQ(Task<int>::FromResult(3).Result(), 3);
    EXPECT_THROW(Task<int>::FromException(std::out_of_range("gone")).Result(), std::out_of_range);
    EXPECT_THROW(Task<>::FromException(std::out_of_range("gone")).Result(), std::out_of_range);

    // Not complete yet: Result blocks until another thread completes the task.
    TaskCompletionSource<std::string> source;
    Task<std::string> task = source.Task();
    EXPECT_FALSE(task.WaitFor(std::chrono::milliseconds(0)));
    // The producer holds its own copy of the source. Whether it finishes before or after Result is
    // called does not matter: Result returns at once or blocks.
    std::thread producer([source] { source.SetResult("from another thread"); });
    EXPECT_EQ(task.Result(), "from another thread");
    producer.join();
    EXPECT_TRUE(task.WaitFor(std::chrono::milliseconds(0)));
    EXPECT_TRUE(task.WaitFor(std::chrono::hours::max())) << "a huge timeout must not overflow the deadline";
}

TEST(TaskTest, ResultGivesAReferenceToTheSharedValue) {
    Task<std::unique_ptr<int>> task = Task<std::unique_ptr<int>>::FromResult(std::make_unique<int>(7));
    // Result hands out a reference, so the move empties the value inside the task itself. Another
    // handle to the same task would then see null too, as the second read does.
    std::unique_ptr<int> taken = std::move(task.Result());
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(*taken, 7);
    EXPECT_EQ(task.Result(), nullptr);
}

Task<int> AwaitEmpty() {
    co_return co_await Task<int>();
}

TEST(TaskTest, EmptyHandlesAndNullExceptionsAreRefused) {
    Task<int> empty;
    // Of the calls tried here on an empty handle, IsValid alone answers; the rest throw
    // logic_error.
    EXPECT_FALSE(empty.IsValid());
    EXPECT_THROW((void)empty.IsCompleted(), std::logic_error);
    EXPECT_THROW((void)empty.Result(), std::logic_error);
    EXPECT_THROW(empty.Wait(), std::logic_error);
    EXPECT_THROW(empty.FireAndForget("owner"), std::logic_error);

    // Inside a coroutine the refusal becomes the coroutine's fault.
    Task<int> awaiting = AwaitEmpty();
    EXPECT_TRUE(awaiting.IsFaulted());
    EXPECT_THROW((void)awaiting.Result(), std::logic_error);

    EXPECT_THROW((void)Task<int>::FromException(std::exception_ptr()), std::invalid_argument);
    TaskCompletionSource<int> source;
    EXPECT_THROW(source.SetException(std::exception_ptr()), std::invalid_argument);
    EXPECT_FALSE(source.Task().IsCompleted());
}

// ---- Completion sources.

TEST(TaskTest, ACompletionSourceCompletesItsTaskExactlyOnce) {
    TaskCompletionSource<int> source;
    // Both copies feed one task and the first completion wins, whichever copy makes it. Later Try
    // calls report false, later Set calls throw, and the value stays 1.
    TaskCompletionSource<int> copy = source;
    EXPECT_TRUE(copy.TrySetResult(1));
    EXPECT_FALSE(source.TrySetResult(2));
    EXPECT_FALSE(source.TrySetException(std::runtime_error("late")));
    EXPECT_THROW(source.SetResult(3), std::logic_error);
    EXPECT_THROW(copy.SetException(std::runtime_error("late")), std::logic_error);
    EXPECT_EQ(source.Task().Result(), 1);

    TaskCompletionSource<> voidSource;
    voidSource.SetException(std::runtime_error("first"));
    EXPECT_FALSE(voidSource.TrySetResult());
    EXPECT_THROW(voidSource.SetResult(), std::logic_error);
    EXPECT_THROW(voidSource.Task().Result(), std::runtime_error);
}

TEST(TaskTest, DroppingEveryCopyOfAnUncompletedSourceAbandonsItsTask) {
    // Declared outside the block so that they outlive the source. The end of the inner copy
    // changes nothing; the end of the last copy faults task, and the awaiter resumes with that
    // fault.
    Task<int> task;
    Task<int> awaiting;
    {
        TaskCompletionSource<int> source;
        task = source.Task();
        awaiting = PlusOne(task);
        { TaskCompletionSource<int> copy = source; }
        EXPECT_FALSE(task.IsCompleted()) << "one copy is still alive";
    }
    ASSERT_TRUE(task.IsFaulted());
    EXPECT_THROW((void)task.Result(), TaskAbandonedError);
    EXPECT_THROW((void)awaiting.Result(), TaskAbandonedError);

    // A completed source's end changes nothing.
    Task<int> kept;
    {
        TaskCompletionSource<int> source;
        kept = source.Task();
        source.SetResult(4);
    }
    EXPECT_EQ(kept.Result(), 4);
}

// ---- Where continuations run.

Task<std::thread::id> ResumedOn(Task<int> input) {
    co_await input;
    co_return ThisThreadId();
}

TEST(TaskTest, CompletionOnAWorkerResumesThroughTheMainContextOnlyAtDrain) {
    MainThreadScope main;
    ThreadPool pool(2);
    TaskCompletionSource<int> source;
    Task<std::thread::id> task = ResumedOn(source.Task());

    // Wait blocks this thread without draining its context, so when it returns the source is
    // complete but the resumption is still queued: Pending is 1 and task is open.
    pool.Run([source] { source.SetResult(1); }).Wait();
    EXPECT_TRUE(source.Task().IsCompleted());
    EXPECT_FALSE(task.IsCompleted()) << "the continuation must wait for the main thread";
    EXPECT_EQ(main.Context()->Pending(), 1u);

    EXPECT_EQ(main.Context()->Drain(), 1u);
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(task.Result(), ThisThreadId());
}

TEST(TaskTest, CompletionOnTheAwaitersOwnContextResumesInline) {
    MainThreadScope main;
    TaskCompletionSource<int> source;
    Task<std::thread::id> task = ResumedOn(source.Task());
    // The same context is current here as when the await suspended, so nothing needs queueing and
    // the rest of the coroutine runs within SetResult.
    source.SetResult(1);
    EXPECT_TRUE(task.IsCompleted());
    EXPECT_EQ(main.Context()->Pending(), 0u);
    EXPECT_EQ(task.Result(), ThisThreadId());
}

TEST(TaskTest, AnAwaiterWithoutContextResumesOnTheCompletingThread) {
    ASSERT_EQ(SynchronizationContext::Current(), nullptr);
    ThreadPool pool(1);
    TaskCompletionSource<int> source;
    Task<std::thread::id> task = ResumedOn(source.Task());
    std::thread::id worker;
    // Waiting for the pool's task is enough to find the awaiter finished: it resumed inside
    // SetResult, before this lambda returned.
    pool.Run([source, &worker] {
            worker = ThisThreadId();
            source.SetResult(1);
        })
        .Wait();
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(task.Result(), worker);
    EXPECT_NE(worker, ThisThreadId());
}

Task<int> SumOnWorkers(ThreadPool& pool, int count) {
    int sum = 0;
    for (int i = 0; i < count; ++i) {
        // Each step waits for a new pool task, so each iteration is a separate chance for the
        // worker to complete before or after the await registers. The sum of 0 to count - 1 does
        // not depend on which thread resumes.
        sum += co_await pool.Run([i] { return i; });
    }
    co_return sum;
}

TEST(TaskTest, ManyCrossThreadCompletionsEachResumeOnceOnTheMainThread) {
    // Races the awaiter's registration against completion on the workers, with and without a
    // context in between.
    MainThreadScope main;
    ThreadPool pool(4);
    constexpr int kChains = 64;
    constexpr int kSteps = 50;
    std::vector<Task<int>> onMain;
    std::vector<Task<int>> onWorkers;
    for (int c = 0; c < kChains; ++c) {
        // Started here, these chains capture the main context and need the drain below for each
        // step they suspend on. The ones started on a worker have no context and go on without
        // this thread's help.
        onMain.push_back(SumOnWorkers(pool, kSteps));
        onWorkers.push_back(pool.Run([&pool] { return SumOnWorkers(pool, kSteps); }));
    }
    ASSERT_TRUE(DrainUntil(*main.Context(), [&] {
        for (const Task<int>& task : onMain) {
            if (!task.IsCompleted()) {
                return false;
            }
        }
        return true;
    }));
    // 0 + 1 + ... + 49 = 50 * 49 / 2 = 1225; a lost resumption would leave a chain unfinished, and
    // a step added twice would change the sum.
    constexpr int kExpected = kSteps * (kSteps - 1) / 2;
    for (int c = 0; c < kChains; ++c) {
        EXPECT_EQ(onMain[c].Result(), kExpected);
        ASSERT_TRUE(onWorkers[c].WaitFor(kPatience));
        EXPECT_EQ(onWorkers[c].Result(), kExpected);
    }
}

// ---- Fire and forget.

struct FireAndForgetCase {
    const char* name;
    std::function<Task<>()> make;  // Completes (or faults) the task after FireAndForget when deferred.
    // When true, the test itself faults the task through deferred after FireAndForget has been
    // called.
    bool faultLater;
    std::vector<std::string> expected;
};

TEST(TaskTest, FireAndForgetLogsOneLinePerEscapedFault) {
    // Filled by the "faults later" case when its make runs, and captured by reference so the loop
    // can reach the source that feeds the task.
    std::shared_ptr<TaskCompletionSource<>> deferred;
    const std::vector<FireAndForgetCase> cases{
        {"already faulted",
         [] { return Task<>::FromException(std::runtime_error("disk full")); },
         false,
         {"Saver: exception in a fire-and-forget task: disk full"}},
        {"faults later",
         [&] {
             deferred = std::make_shared<TaskCompletionSource<>>();
             return deferred->Task();
         },
         true,
         {"Saver: exception in a fire-and-forget task: late failure"}},
        {"unknown exception type",
         [] { return Task<>::FromException(std::make_exception_ptr(42)); },
         false,
         {"Saver: exception in a fire-and-forget task: an exception of unknown type"}},
        {"succeeds", [] { return Task<>::CompletedTask(); }, false, {}},
    };
    for (const FireAndForgetCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedLogCapture capture;
        Task<> task = c.make();
        FireAndForget(task, "Saver");
        if (c.faultLater) {
            EXPECT_TRUE(capture.Sink().Texts(LogLevel::Error).empty());
            deferred->SetException(std::runtime_error("late failure"));
        }
        EXPECT_EQ(capture.Sink().Texts(LogLevel::Error), c.expected);
    }
}

Task<> FailOnWorker(ThreadPool& pool) {
    co_await pool.Schedule();
    throw std::runtime_error("worker failed");
}

TEST(TaskTest, FireAndForgetOfAFaultOnAWorkerLogsWithoutTerminating) {
    ScopedLogCapture capture;
    ThreadPool pool(2);
    Task<> task = FailOnWorker(pool);
    task.FireAndForget("Uploader");
    ASSERT_TRUE(task.WaitFor(kPatience));
    pool.Shutdown();  // The log line is written on the worker, before the pool is joined.
    EXPECT_EQ(capture.Sink().Texts(LogLevel::Error),
              std::vector<std::string>{"Uploader: exception in a fire-and-forget task: worker failed"});
}

// ---- Coroutine frames are freed.

Task<int> HoldsTrackedObjects([[maybe_unused]] Tracked parameter, Task<int> input) {
    // With the parameter this makes two Tracked objects in one frame, so a live count of 2 means
    // the frame exists and 0 means it is gone.
    [[maybe_unused]] Tracked local;
    const int value = co_await input;
    if (value < 0) {
        throw std::runtime_error("negative");
    }
    co_return value;
}

class TaskFrameTest : public ::testing::Test {
protected:
    // The live count is static, so an object left over from an earlier test would spoil the
    // numbers; the assertion then stops the test before its body runs.
    void SetUp() override { ASSERT_EQ(Tracked::live.load(), 0); }
};

TEST_F(TaskFrameTest, AFrameLivesWhileSuspendedAndIsFreedWhenItEndsAwaitedOrNot) {
    struct Case {
        const char* name;
        bool keepHandle;
        // Ends the suspended coroutine in one way or another. SetResult(-1) makes the body itself
        // throw, while assigning a new source drops the last copy of the old one and abandons its
        // task.
        std::function<void(TaskCompletionSource<int>&)> finish;
    };
    const std::vector<Case> cases{
        {"completed, handle kept", true, [](TaskCompletionSource<int>& s) { s.SetResult(1); }},
        {"completed, handle dropped", false, [](TaskCompletionSource<int>& s) { s.SetResult(1); }},
        {"faulted, handle dropped", false, [](TaskCompletionSource<int>& s) { s.SetResult(-1); }},
        {"source faulted, handle kept", true,
         [](TaskCompletionSource<int>& s) { s.SetException(std::runtime_error("x")); }},
        {"source abandoned, handle dropped", false, [](TaskCompletionSource<int>& s) { s = {}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto source = std::make_unique<TaskCompletionSource<int>>();
        Task<int> task = HoldsTrackedObjects(Tracked(), source->Task());
        EXPECT_EQ(Tracked::live.load(), 2) << "parameter and local live in the suspended frame";
        if (!c.keepHandle) {
            // Replaces the handle with an empty one, so the frame has to be freed without a
            // caller's handle to the task.
            task = Task<int>();
        }
        c.finish(*source);
        source.reset();
        EXPECT_EQ(Tracked::live.load(), 0);
        if (c.keepHandle) {
            EXPECT_TRUE(task.IsCompleted());
        }
    }
}

TEST_F(TaskFrameTest, ASynchronouslyFinishedFrameIsFreedBeforeTheCallReturns) {
    {
        // The handle still reads 2 with the frame gone, so the result is kept apart from the
        // frame. The -2 call below covers a fault whose task is discarded unread.
        Task<int> task = HoldsTrackedObjects(Tracked(), Task<int>::FromResult(2));
        EXPECT_EQ(Tracked::live.load(), 0);
        EXPECT_EQ(task.Result(), 2);
    }
    (void)HoldsTrackedObjects(Tracked(), Task<int>::FromResult(-2));
    EXPECT_EQ(Tracked::live.load(), 0);
}

TEST_F(TaskFrameTest, AResumptionDroppedByAClosedContextFreesTheFrameAndFaultsTheTask) {
    ThreadPool pool(1);
    Task<int> task;
    Task<int> outer;
    {
        MainThreadScope main;
        TaskCompletionSource<int> source;
        task = HoldsTrackedObjects(Tracked(), source.Task());
        // One resumption gets queued, the one for task; outer waits for task, which has not ended
        // yet. The two live objects belong to task's frame.
        outer = PlusOne(task);  // Also waits through the main context, for the cascade.
        pool.Run([source] { source.SetResult(5); }).Wait();
        EXPECT_EQ(main.Context()->Pending(), 1u);
        EXPECT_EQ(Tracked::live.load(), 2);
    }  // The run ends without draining: its context closes.
    // Closing drops the queued resumption, which frees the frame and faults task as abandoned;
    // that fault in turn ends outer, though the source did deliver 5.
    EXPECT_EQ(Tracked::live.load(), 0);
    ASSERT_TRUE(task.IsFaulted());
    EXPECT_THROW((void)task.Result(), TaskAbandonedError);
    ASSERT_TRUE(outer.IsCompleted());
    EXPECT_THROW((void)outer.Result(), TaskAbandonedError);
}

}  // namespace
}  // namespace Engine
