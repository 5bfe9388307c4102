/*
 * Drives a thread pool from the outside: work given to Run comes back as a task carrying a value
 * or an exception, while Post tells its caller just whether the work was accepted. The tests order
 * events between threads with gates, condition variables and task results rather than sleeps. Work
 * lambdas capture the test's locals by reference, so the tests wait for the work or destroy the
 * pool before they read those locals.
 */
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/log/ScopedLogCapture.h"
#include "platform/tasks/Task.h"
#include "platform/tasks/TaskCompletionSource.h"
#include "platform/tasks/ThreadPool.h"
#include "tests/platform/tasks/TaskTestSupport.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

using TaskTests::kPatience;
using TaskTests::ThisThreadId;

/// Opens once; waiters give up after the test's patience so a broken pool fails instead of hanging.
class Gate {
public:
    // The flag changes under the mutex, so a waiter cannot find it closed and then miss the
    // notification before it sleeps. Notifying after the unlock lets the woken thread take the
    // mutex at once.
    void Open() {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        opened_.notify_all();
    }
    bool WaitOpen() {
        std::unique_lock lock(mutex_);
        return opened_.wait_for(lock, kPatience, [this] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};

// Resumes on the shared pool, so a Run on another pool that returns this task has to wait for work
// finishing elsewhere.
Task<std::string> Describe(int value) {
    co_await ThreadPool::Shared().Schedule();
    co_return "#" + std::to_string(value);
}

TEST(ThreadPoolTest, RunGivesTheResultOfEachKindOfWork) {
    ThreadPool pool(2);

    Task<int> value = pool.Run([&pool] { return pool.IsWorkerThread() ? 6 * 7 : -1; });
    EXPECT_EQ(value.Result(), 42);

    std::atomic<bool> ranOnWorker{false};
    Task<> nothing = pool.Run([&] { ranOnWorker = pool.IsWorkerThread(); });
    nothing.Result();
    EXPECT_TRUE(ranOnWorker);

    // Work returning a task: the run follows that task to its end.
    Task<std::string> nested = pool.Run([] { return Describe(5); });
    EXPECT_EQ(nested.Result(), "#5");

    // The explicit int is needed: a lambda that just throws deduces void, and Run would then not
    // give a Task<int>.
    Task<int> thrown = pool.Run([]() -> int { throw std::domain_error("no value"); });
    ASSERT_TRUE(thrown.WaitFor(kPatience));
    EXPECT_TRUE(thrown.IsFaulted());
    EXPECT_THROW((void)thrown.Result(), std::domain_error);

    Task<int> nestedFault = pool.Run([] { return Task<int>::FromException(std::domain_error("inner")); });
    EXPECT_THROW((void)nestedFault.Result(), std::domain_error);

    EXPECT_FALSE(pool.IsWorkerThread());
}

TEST(ThreadPoolTest, WorkRunsInParallelOnEveryThread) {
    constexpr int kThreads = 4;
    ThreadPool pool(kThreads);
    ASSERT_EQ(pool.ThreadCount(), static_cast<std::size_t>(kThreads));

    // Every run waits until all of them have started: only kThreads concurrent workers get there.
    std::mutex mutex;
    std::condition_variable arrived;
    int started = 0;
    std::vector<Task<std::thread::id>> runs;
    for (int i = 0; i < kThreads; ++i) {
        runs.push_back(pool.Run([&] {
            std::unique_lock lock(mutex);
            ++started;
            arrived.notify_all();
            // The wait releases the mutex, letting the next run count itself. With three workers,
            // started would stop at 3 and the timeout would throw, which Result passes on to the
            // test.
            if (!arrived.wait_for(lock, kPatience, [&] { return started == kThreads; })) {
                throw std::runtime_error("the runs did not overlap");
            }
            return ThisThreadId();
        }));
    }
    std::vector<std::thread::id> threads;
    for (Task<std::thread::id>& run : runs) {
        threads.push_back(run.Result());
    }
    std::sort(threads.begin(), threads.end());
    EXPECT_EQ(std::unique(threads.begin(), threads.end()), threads.end()) << "each run had its own worker";
}

TEST(ThreadPoolTest, ShutdownRunsWhatWasQueuedAndRefusesWhatComesAfter) {
    ScopedLogCapture capture;
    ThreadPool pool(1);
    Gate blocker;
    Gate blocking;
    std::vector<std::string> ran;  // Written by the single worker only; read after the join.
    pool.Post([&] {
        blocking.Open();
        blocker.WaitOpen();
    });
    // Once the sole worker is parked in the first item, the later posts stay queued until blocker
    // opens.
    ASSERT_TRUE(blocking.WaitOpen());
    for (int i = 0; i < 3; ++i) {
        pool.Post([&ran, i] { ran.push_back("queued " + std::to_string(i)); });
    }
    // Starts as true so that a refused inner Post is what makes it false. That Post runs after
    // blocker opens, when shutdown has already begun.
    bool repostAccepted = true;
    pool.Post([&] { repostAccepted = pool.Post([&] { ran.push_back("posted during shutdown"); }); });

    // Shutdown waits for the parked worker, so calling it on this thread would hold up the
    // blocker.Open() below until the gate timed out.
    std::thread stopper([&] { pool.Shutdown(); });
    while (!pool.IsShutDown()) {
        std::this_thread::yield();
    }
    EXPECT_FALSE(pool.Post([&] { ran.push_back("posted after shutdown"); }));
    Task<int> refusedRun = pool.Run([] { return 1; });
    blocker.Open();
    stopper.join();
    pool.Shutdown();  // A second call is harmless.

    EXPECT_EQ(ran, (std::vector<std::string>{"queued 0", "queued 1", "queued 2"}));
    EXPECT_FALSE(repostAccepted);
    ASSERT_TRUE(refusedRun.IsFaulted());
    EXPECT_THROW((void)refusedRun.Result(), std::runtime_error);
    EXPECT_TRUE(capture.Sink().Texts(LogLevel::Error).empty());
}

TEST(ThreadPoolTest, AnExceptionFromPostedWorkIsLoggedAndTheWorkerCarriesOn) {
    ScopedLogCapture capture;
    std::atomic<int> after{0};
    {
        // Leaving the block destroys the pool, which finishes the queued work first, so the
        // counter and the log are final when checked.
        ThreadPool pool(1);
        pool.Post([] { throw std::runtime_error("posted failure"); });
        pool.Post([] { throw 3; });
        pool.Post([&] { ++after; });
    }
    EXPECT_EQ(after.load(), 1);
    EXPECT_EQ(capture.Sink().Texts(LogLevel::Error),
              (std::vector<std::string>{"ThreadPool: posted work threw: posted failure",
                                        "ThreadPool: posted work threw an exception of unknown type"}));
}

TEST(ThreadPoolTest, BadArgumentsAreRefused) {
    EXPECT_THROW(ThreadPool(0), std::invalid_argument);
    ThreadPool pool(1);
    EXPECT_THROW(pool.Post(std::function<void()>()), std::invalid_argument);
    EXPECT_GE(ThreadPool::DefaultThreadCount(), 2u);
}

TEST(ThreadPoolTest, TheSharedPoolIsOneProcessWidePool) {
    ThreadPool& shared = ThreadPool::Shared();
    EXPECT_EQ(&shared, &ThreadPool::Shared());
    EXPECT_EQ(shared.ThreadCount(), ThreadPool::DefaultThreadCount());
    EXPECT_EQ(Describe(3).Result(), "#3");
}

TEST(ThreadPoolTest, APoolShutDownFromItsOwnWorkerDoesNotDeadlock) {
    auto pool = std::make_unique<ThreadPool>(2);
    TaskCompletionSource<> done;
    std::vector<bool> accepted;
    pool->Post([&] {
        pool->Shutdown();
        accepted.push_back(pool->Post([] {}));
        done.SetResult();
    });
    ASSERT_TRUE(done.Task().WaitFor(kPatience));
    EXPECT_EQ(accepted, std::vector<bool>{false});
    // The lambda reaches the pool through this pointer for the last time before SetResult, so the
    // reset must come after the wait.
    pool.reset();
}

}  // namespace
}  // namespace Engine
