#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <utility>

#include "platform/tasks/SelfOwnedFramePromise.h"
#include "platform/tasks/TaskState.h"

namespace Engine {

template <class T>
class Task;

namespace Detail {

/// What every task coroutine shares, whatever it returns.
///
/// The coroutine starts eagerly (its body runs in the caller until the first suspension) and its
/// frame owns itself: at the end it frees the frame first and only then completes the task, so an
/// awaiter that sees the task completed never sees the frame's parameters or promise alive. A
/// frame destroyed while still suspended (its pending resumption was dropped) faults the task.
template <class T>
class TaskPromiseBase : public SelfOwnedFramePromise {
public:
    TaskPromiseBase() : state_(std::make_shared<TaskState<T>>()) {}
    TaskPromiseBase(const TaskPromiseBase&) = delete;
    TaskPromiseBase& operator=(const TaskPromiseBase&) = delete;
    ~TaskPromiseBase() {
        if (state_) {
            state_->Abandon(
                "Task: the coroutine was destroyed before it finished (the work that was to resume it "
                "was dropped)");
        }
    }

    Task<T> get_return_object() { return Task<T>(state_); }
    std::suspend_never initial_suspend() noexcept { return {}; }

    class FinalAwaiter {
    public:
        bool await_ready() const noexcept { return false; }
        template <class Promise>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> self) noexcept {
            // Everything needed afterwards is moved to the stack: the frame (and this awaiter in it)
            // is gone once destroy returns.
            std::shared_ptr<TaskState<T>> state =
                std::move(static_cast<TaskPromiseBase&>(self.promise()).state_);
            self.destroy();
            state->TryClaim();  // Always wins: nothing but this coroutine completes its state.
            const std::coroutine_handle<> next = state->Publish();
            return next ? next : std::noop_coroutine();
        }
        void await_resume() const noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }

    void unhandled_exception() noexcept { state_->StageException(std::current_exception()); }

protected:
    std::shared_ptr<TaskState<T>> state_;
};

}  // namespace Detail
}  // namespace Engine
