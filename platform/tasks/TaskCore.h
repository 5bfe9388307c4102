#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "platform/tasks/WorkItem.h"

namespace Engine {

class SynchronizationContext;

namespace Detail {

/// The part of a task's shared state that does not depend on its value type: completion, the
/// fault, blocking waits and the continuations to run once the task completes.
///
/// Completing is two-phase so that a value can be stored without holding the lock: a producer
/// first claims the state (only one claim ever succeeds), stores the value or the fault, then
/// publishes. Readers look at the value only after seeing `completed_` with acquire ordering, and
/// the claimant writes it before the release store, so no reader sees a half-written value.
class TaskCore {
public:
    TaskCore() = default;
    TaskCore(const TaskCore&) = delete;
    TaskCore& operator=(const TaskCore&) = delete;
    ~TaskCore();

    /// One atomic load: cheap enough to poll every frame.
    bool IsCompleted() const noexcept { return completed_.load(std::memory_order_acquire); }
    bool IsFaulted() const noexcept { return IsCompleted() && exception_ != nullptr; }
    /// The fault of a completed task, or null (also while still running).
    std::exception_ptr Exception() const noexcept { return IsCompleted() ? exception_ : nullptr; }

    /// Blocks the calling thread until the task completes; returns at once when it has.
    void Wait() const;
    /// As Wait, giving up at `deadline`; true when the task completed.
    bool WaitUntil(std::chrono::steady_clock::time_point deadline) const;
    /// Rethrows the fault of a completed task; does nothing for a successful one.
    void RethrowIfFaulted() const;

    /// Queues `frame` to resume when the task completes. The calling thread's current
    /// synchronization context is captured: the frame resumes through it when the task completes
    /// on a thread where another context (or none) is current, and inline otherwise. Returns false,
    /// taking nothing, when the task has already completed (the caller simply continues).
    template <class Promise>
    bool AddContinuation(std::coroutine_handle<Promise> frame) {
        WorkItem resumption = WorkItem::Resume(frame);
        if (AddResumption(resumption)) {
            return true;
        }
        // Not queued: the frame goes on running in the caller, so the item must not destroy it.
        resumption.Release();
        return false;
    }

    /// Runs `callback` on the completing thread once the task completes, or at once on the
    /// calling thread when it already has. An exception from the callback is logged.
    void OnCompleted(std::function<void()> callback);

    /// When the task completes with a fault, writes one error line naming `owner` and the
    /// exception's message; for tasks nobody awaits.
    void LogFaultWhenCompleted(std::string_view owner);

    /// Wins the right to complete the task; false when another producer already did.
    bool TryClaim();
    /// Stores the fault; only the claimant calls this, before Publish.
    void StageException(std::exception_ptr exception) noexcept { exception_ = std::move(exception); }
    /// Marks the claimed task completed, wakes blocked waiters and dispatches the continuations.
    /// Returns the one inline coroutine continuation left for the caller to resume (so a final
    /// suspension can transfer to it without growing the stack), or a null handle.
    std::coroutine_handle<> Publish() noexcept;
    /// Publish for a producer that is not a coroutine: resumes the inline continuation itself.
    void PublishAndResume() noexcept;
    /// Completes with `exception` unless the task already completed.
    bool TrySetException(std::exception_ptr exception);
    /// Claims and faults the task with `error` if nobody completed it yet; continuations run at once.
    void Abandon(const char* error) noexcept;

private:
    struct Continuation {
        WorkItem work;
        std::shared_ptr<SynchronizationContext> context;
    };

    /// Moves from `resumption` only when it was queued.
    bool AddResumption(WorkItem& resumption);

    mutable std::mutex mutex_;
    mutable std::condition_variable completedSignal_;
    std::atomic<bool> completed_{false};
    bool claimed_ = false;
    std::exception_ptr exception_;
    std::vector<Continuation> continuations_;
};

}  // namespace Detail
}  // namespace Engine
