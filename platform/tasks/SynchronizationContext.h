#pragma once

#include <atomic>
#include <coroutine>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/tasks/WorkItem.h"

namespace Engine {

/// A queue of work that one thread runs when it chooses to: the main thread drains its context
/// once per frame, and that is the only way code on another thread reaches the main thread.
///
/// Any thread may post; work runs in the order it was posted. Each thread has a current context
/// (none by default): a task awaited on a thread with a current context resumes through that
/// context when it completes elsewhere. Contexts are shared (Create): a task awaited with one
/// current keeps it alive until its continuation has been posted there.
class SynchronizationContext : public std::enable_shared_from_this<SynchronizationContext> {
public:
    /// `name` appears in the log line of work that throws.
    static std::shared_ptr<SynchronizationContext> Create(std::string name = "posted work");

    SynchronizationContext(const SynchronizationContext&) = delete;
    SynchronizationContext& operator=(const SynchronizationContext&) = delete;
    /// Work still queued is dropped (see Close).
    ~SynchronizationContext();

    const std::string& Name() const noexcept { return name_; }

    /// Queues `work` for the next Drain; safe from any thread. Returns false, dropping the work,
    /// when the context is closed.
    bool Post(std::function<void()> work);
    /// Queues a work item (usually a coroutine resumption); false and dropped when closed.
    bool Post(WorkItem work);

    /// Runs the work queued before this call, in order, on the calling thread, with this context
    /// current meanwhile. Work posted while draining waits for the next Drain, so work that keeps
    /// re-posting itself cannot starve the frame. An exception from a work item is logged and the
    /// rest still run. A nested Drain (from inside posted work, or on another thread meanwhile)
    /// does nothing. Returns the number of items run.
    std::size_t Drain();

    /// Number of items waiting for the next Drain.
    std::size_t Pending() const;

    /// Drops the queued work and refuses any posted later. A dropped coroutine resumption destroys
    /// its task's frame, so that task faults with TaskAbandonedError and its own awaiters learn of
    /// it. Used when a run of the engine ends and nothing will drain this context again.
    void Close();
    bool IsClosed() const;

    /// The calling thread's current context (null when it has none).
    static const std::shared_ptr<SynchronizationContext>& Current() noexcept;
    /// Makes `context` (or none) current on the calling thread; returns the previous one.
    static std::shared_ptr<SynchronizationContext> SetCurrent(
        std::shared_ptr<SynchronizationContext> context);
    bool IsCurrent() const noexcept { return Current().get() == this; }

    /// Awaiting the result continues the coroutine on this context. When this context is already
    /// current the coroutine goes straight on without suspending (as the main-thread hand-off
    /// requires: awaiting it on the main thread resumes synchronously); otherwise the resumption
    /// is posted and runs at the next Drain. Continuing on a closed or destroyed context throws
    /// std::runtime_error from the await, on the awaiting thread.
    class SwitchAwaiter {
    public:
        // Weak: the awaiter sits in the suspended frame, which sits in this context's queue, and a
        // strong reference would keep a context nobody else holds alive forever.
        explicit SwitchAwaiter(std::weak_ptr<SynchronizationContext> context)
            : context_(std::move(context)) {}
        bool await_ready() const noexcept {
            const std::shared_ptr<SynchronizationContext> context = context_.lock();
            return context && context->IsCurrent();
        }
        template <class Promise>
        bool await_suspend(std::coroutine_handle<Promise> frame) {
            const std::shared_ptr<SynchronizationContext> context = context_.lock();
            if (!context) {
                refusal_ = "SynchronizationContext: the context is gone: cannot continue on it";
                return false;
            }
            WorkItem resumption = WorkItem::Resume(frame);
            if (context->Enqueue(resumption)) {
                // The frame may already be running on the context's thread: touch nothing of ours.
                return true;
            }
            resumption.Release();
            refusal_ = "SynchronizationContext '" + context->Name() + "' is closed: cannot continue on it";
            return false;
        }
        void await_resume() const;

    private:
        std::weak_ptr<SynchronizationContext> context_;
        std::string refusal_;
    };
    SwitchAwaiter Switch() { return SwitchAwaiter(weak_from_this()); }

private:
    explicit SynchronizationContext(std::string name) : name_(std::move(name)) {}
    /// Moves from `work` only when it was queued.
    bool Enqueue(WorkItem& work);

    const std::string name_;
    mutable std::mutex mutex_;
    std::deque<WorkItem> queue_;
    /// What a Drain runs, swapped out of queue_; kept between drains (only the draining thread
    /// touches it), so that a frame's drain reuses its storage instead of making a new queue.
    std::deque<WorkItem> batch_;
    bool closed_ = false;
    std::atomic<bool> draining_{false};
};

}  // namespace Engine
