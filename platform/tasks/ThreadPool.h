#pragma once

#include <concepts>
#include <coroutine>
#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/tasks/Task.h"
#include "platform/tasks/UnwrapTask.h"
#include "platform/tasks/WorkItem.h"

namespace Engine {

/// A fixed set of worker threads running queued work in the order it was posted.
///
/// Shutdown (also run by the destructor) stops taking work, runs everything already queued, then
/// joins the workers. Work posted once Shutdown has begun, from any thread, including work posted
/// by queued work while it runs, is refused: Post returns false and drops it, Run gives a faulted
/// task and awaiting Schedule throws. So what runs is exactly what was queued before Shutdown.
///
/// An exception escaping posted work is logged through the log console; the worker carries on.
class ThreadPool {
public:
    /// The hardware's concurrency, at least 2 (so one blocked worker never stalls the pool).
    static std::size_t DefaultThreadCount();

    /// Starts `threadCount` workers; zero is refused with std::invalid_argument.
    explicit ThreadPool(std::size_t threadCount = DefaultThreadCount());
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    /// The process-wide pool, created on first use with the default thread count. It is shut down
    /// (its queued work run, its workers joined) when the process exits normally, so work still
    /// blocked forever at that point delays the exit; it is never destroyed, so work posted later
    /// in the exit is refused rather than undefined.
    static ThreadPool& Shared();

    std::size_t ThreadCount() const;

    /// Queues `work` for a worker; false (and the work dropped) once shut down. An empty function
    /// is refused with std::invalid_argument.
    bool Post(std::function<void()> work);

    /// Runs `work` on a worker and gives its result as a task. When `work` returns a Task, the
    /// returned task follows that one (its value or fault). An exception thrown by `work` faults
    /// the task.
    template <class F>
    requires std::invocable < std::decay_t<F>
    & > auto Run(F&& work) {
        using Returned = std::invoke_result_t<std::decay_t<F>&>;
        return RunOnWorker<typename Detail::UnwrapTask<Returned>::Type>(
            std::decay_t<F>(std::forward<F>(work)));
    }

    /// `co_await pool.Schedule()` continues the awaiting coroutine on one of the workers. Throws
    /// std::runtime_error from the await (on the awaiting thread) once the pool is shut down.
    class ScheduleAwaiter {
    public:
        explicit ScheduleAwaiter(ThreadPool& pool) noexcept : pool_(&pool) {}
        bool await_ready() const noexcept { return false; }
        template <class Promise>
        bool await_suspend(std::coroutine_handle<Promise> frame) {
            WorkItem resumption = WorkItem::Resume(frame);
            ThreadPool* const pool = pool_;
            if (pool->Enqueue(resumption)) {
                // A worker may already be running the frame, this awaiter included: touch nothing.
                return true;
            }
            resumption.Release();
            refused_ = true;
            return false;
        }
        void await_resume() const;

    private:
        ThreadPool* pool_;
        bool refused_ = false;
    };
    ScheduleAwaiter Schedule() noexcept { return ScheduleAwaiter(*this); }

    /// See the class comment. Idempotent; concurrent callers all return once the workers are
    /// joined. Called on one of this pool's own workers, it joins the others and lets the calling
    /// worker finish on its own after it returns.
    void Shutdown();
    bool IsShutDown() const;

    /// True when the calling thread is one of this pool's workers.
    bool IsWorkerThread() const noexcept;

private:
    struct Impl;

    /// Moves from `work` only when it was queued.
    bool Enqueue(WorkItem& work);
    static void WorkerLoop(const std::shared_ptr<Impl>& impl);

    template <class R, class F>
    Task<R> RunOnWorker(F work) {
        co_await Schedule();
        if constexpr (Detail::UnwrapTask<std::invoke_result_t<F&>>::isTask) {
            if constexpr (std::is_void_v<R>) {
                co_await work();
            } else if constexpr (std::is_copy_constructible_v<R>) {
                // Copied: the inner task may be shared (a cached load), and others may read it too.
                co_return co_await work();
            } else {
                co_return std::move(co_await work());
            }
        } else if constexpr (std::is_void_v<R>) {
            work();
        } else {
            co_return work();
        }
    }

    std::shared_ptr<Impl> impl_;
};

}  // namespace Engine
