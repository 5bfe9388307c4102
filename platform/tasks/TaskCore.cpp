#include "platform/tasks/TaskCore.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "platform/log/LogConsole.h"
#include "platform/tasks/SynchronizationContext.h"
#include "platform/tasks/TaskAbandonedError.h"

namespace Engine::Detail {

namespace {

std::string DescribeCurrentException() {
    try {
        throw;
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an exception of unknown type";
    }
}

// Runs one inline continuation where nothing above us could handle its exception.
void RunLogged(WorkItem& work) noexcept {
    try {
        work.Run();
    } catch (...) {
        LogConsole::Error("Task: a continuation threw: " + DescribeCurrentException());
    }
}

}  // namespace

TaskCore::~TaskCore() = default;

void TaskCore::Wait() const {
    if (IsCompleted()) {
        return;
    }
    std::unique_lock lock(mutex_);
    completedSignal_.wait(lock, [this] { return IsCompleted(); });
}

bool TaskCore::WaitUntil(std::chrono::steady_clock::time_point deadline) const {
    if (IsCompleted()) {
        return true;
    }
    std::unique_lock lock(mutex_);
    return completedSignal_.wait_until(lock, deadline, [this] { return IsCompleted(); });
}

void TaskCore::RethrowIfFaulted() const {
    if (const std::exception_ptr fault = Exception()) {
        std::rethrow_exception(fault);
    }
}

bool TaskCore::AddResumption(WorkItem& resumption) {
    std::shared_ptr<SynchronizationContext> context = SynchronizationContext::Current();
    std::lock_guard lock(mutex_);
    // Checked under the lock that Publish takes to swap the list out, so a continuation is either
    // seen by Publish or refused here: never lost in between.
    if (IsCompleted()) {
        return false;
    }
    continuations_.push_back(Continuation{std::move(resumption), std::move(context)});
    return true;
}

void TaskCore::OnCompleted(std::function<void()> callback) {
    WorkItem work(std::move(callback));
    {
        std::lock_guard lock(mutex_);
        if (!IsCompleted()) {
            continuations_.push_back(Continuation{std::move(work), nullptr});
            return;
        }
    }
    RunLogged(work);
}

void TaskCore::LogFaultWhenCompleted(std::string_view owner) {
    // The callback runs from this state's own Publish, so a plain pointer is safe and keeps the
    // state free of a reference to itself.
    OnCompleted([this, owner = std::string(owner)] {
        if (const std::exception_ptr fault = Exception()) {
            try {
                std::rethrow_exception(fault);
            } catch (...) {
                LogConsole::Error(owner +
                                  ": exception in a fire-and-forget task: " + DescribeCurrentException());
            }
        }
    });
}

bool TaskCore::TryClaim() {
    std::lock_guard lock(mutex_);
    return !std::exchange(claimed_, true);
}

std::coroutine_handle<> TaskCore::Publish() noexcept {
    std::vector<Continuation> pending;
    {
        std::lock_guard lock(mutex_);
        completed_.store(true, std::memory_order_release);
        pending.swap(continuations_);
    }
    // The producer still holds the state, so waking a waiter that then drops its handle cannot
    // destroy the condition variable under us.
    completedSignal_.notify_all();

    SynchronizationContext* const here = SynchronizationContext::Current().get();
    WorkItem* lastInline = nullptr;
    for (Continuation& continuation : pending) {
        if (continuation.context && continuation.context.get() != here) {
            continuation.context->Post(std::move(continuation.work));
        } else if (!continuation.work.IsResumption()) {
            RunLogged(continuation.work);
        } else {
            // Each inline coroutine runs when the next one is found; the last is left to the
            // caller, so the common case of a single awaiter costs no stack at all.
            if (lastInline != nullptr) {
                RunLogged(*lastInline);
            }
            lastInline = &continuation.work;
        }
    }
    return lastInline != nullptr ? lastInline->Release() : std::coroutine_handle<>();
}

void TaskCore::Abandon(const char* error) noexcept {
    if (!TryClaim()) {
        return;
    }
    try {
        StageException(std::make_exception_ptr(TaskAbandonedError(error)));
    } catch (...) {
        StageException(std::current_exception());
    }
    PublishAndResume();
}

void TaskCore::PublishAndResume() noexcept {
    if (const std::coroutine_handle<> next = Publish()) {
        next.resume();
    }
}

bool TaskCore::TrySetException(std::exception_ptr exception) {
    if (!exception) {
        throw std::invalid_argument("Task: cannot complete with a null exception");
    }
    if (!TryClaim()) {
        return false;
    }
    StageException(std::move(exception));
    PublishAndResume();
    return true;
}

}  // namespace Engine::Detail
