#pragma once

#include <chrono>
#include <coroutine>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/tasks/TaskPromise.h"
#include "platform/tasks/TaskState.h"

namespace Engine {

template <class T>
class TaskCompletionSource;

/// The result of an asynchronous operation, and the coroutine type that produces one.
///
/// A function returning Task<T> that uses co_await or co_return is a task coroutine. It starts at
/// once: its body runs on the calling thread until its first real suspension, and the caller gets
/// the Task then. Inside one, `co_await task` suspends until that task completes and gives its
/// value (T&, into the shared state: copy or move it out before the statement ends) or rethrows
/// its fault.
///
/// Where the awaiting code resumes: when the awaiting thread had a current SynchronizationContext
/// (the main thread has one) and the task completes on a thread where that context is not
/// current, the continuation is posted to the context and runs at its next Drain. Otherwise (same
/// context, or the awaiter had none, as on worker threads) it runs inline on the completing thread.
///
/// A Task is a cheap shared handle: copies refer to the same operation, so several parties may
/// await or poll one task. All members are thread safe. A default-constructed Task is empty, and
/// every operation on it but IsValid throws std::logic_error.
template <class T = void>
class [[nodiscard]] Task {
    static_assert(!std::is_reference_v<T>, "Task<T&> is not supported: return a pointer or a copy");

public:
    using promise_type = Detail::TaskPromise<T>;
    using ValueType = T;

    Task() noexcept = default;

    bool IsValid() const noexcept { return state_ != nullptr; }

    /// One atomic load: meant to be polled every frame from the main thread.
    bool IsCompleted() const { return State().IsCompleted(); }
    /// Completed with an exception.
    bool IsFaulted() const { return State().IsFaulted(); }
    bool IsCompletedSuccessfully() const { return IsCompleted() && !IsFaulted(); }
    /// The fault of a completed task; null while running or after success.
    std::exception_ptr Exception() const { return State().Exception(); }

    /// Blocks the calling thread until the task completes (returns at once when it has). Never call
    /// it on the main thread for a task that needs the main thread to progress (one that resumes
    /// through the main context): the main thread would wait for itself forever.
    void Wait() const { State().Wait(); }
    /// As Wait, giving up after `timeout`; true when the task completed.
    template <class Rep, class Period>
    bool WaitFor(const std::chrono::duration<Rep, Period>& timeout) const {
        using Clock = std::chrono::steady_clock;
        const Clock::time_point now = Clock::now();
        // Compared in floating point so that a huge timeout (say, hours::max()) cannot overflow.
        if (std::chrono::duration<double>(timeout) >=
            std::chrono::duration<double>(Clock::time_point::max() - now)) {
            Wait();
            return true;
        }
        return State().WaitUntil(now + std::chrono::ceil<Clock::duration>(timeout));
    }

    /// The value (nothing for Task<void>), or the fault rethrown. On a completed task this never
    /// blocks; otherwise it waits as Wait does, with the same warning about the main thread.
    std::add_lvalue_reference_t<T> Result() const {
        Detail::TaskState<T>& state = State();
        state.Wait();
        return state.Value();
    }

    /// An already completed task with `value`.
    template <class U = T>
    requires(!std::is_void_v<T> && std::constructible_from<T, U&&>) static Task FromResult(U&& value) {
        auto state = std::make_shared<Detail::TaskState<T>>();
        state->TrySetResult(std::forward<U>(value));
        return Task(std::move(state));
    }

    /// An already completed Task<void>.
    static Task CompletedTask() requires std::is_void_v<T> {
        auto state = std::make_shared<Detail::TaskState<T>>();
        state->TrySetResult();
        return Task(std::move(state));
    }

    /// An already faulted task; a null exception is refused with std::invalid_argument.
    static Task FromException(std::exception_ptr exception) {
        auto state = std::make_shared<Detail::TaskState<T>>();
        state->TrySetException(std::move(exception));
        return Task(std::move(state));
    }
    template <class E>
    requires(!std::is_same_v<std::decay_t<E>, std::exception_ptr>) static Task FromException(E&& exception) {
        return FromException(std::make_exception_ptr(std::forward<E>(exception)));
    }

    /// Nobody will await this task. If it faults, one error line naming `ownerName` and the
    /// exception's message goes to the log console (on the completing thread); nothing is thrown.
    void FireAndForget(std::string_view ownerName = "task") const {
        State().LogFaultWhenCompleted(ownerName);
    }

    auto operator co_await() const {
        State();  // An empty task fails here, inside the awaiting coroutine, rather than later.
        return Awaiter(state_);
    }

private:
    template <class>
    friend class Detail::TaskPromiseBase;
    template <class>
    friend class TaskCompletionSource;

    class Awaiter {
    public:
        explicit Awaiter(std::shared_ptr<Detail::TaskState<T>> state) : state_(std::move(state)) {}
        bool await_ready() const noexcept { return state_->IsCompleted(); }
        template <class Promise>
        bool await_suspend(std::coroutine_handle<Promise> frame) {
            // Once queued, the frame may resume on another thread and free this awaiter before
            // AddContinuation returns: keep the state alive on the stack instead.
            const std::shared_ptr<Detail::TaskState<T>> state = state_;
            return state->AddContinuation(frame);
        }
        std::add_lvalue_reference_t<T> await_resume() const { return state_->Value(); }

    private:
        std::shared_ptr<Detail::TaskState<T>> state_;
    };

    explicit Task(std::shared_ptr<Detail::TaskState<T>> state) noexcept : state_(std::move(state)) {}

    [[noreturn]] static void ThrowEmpty() { throw std::logic_error("Task: the task handle is empty"); }
    Detail::TaskState<T>& State() const {
        if (!state_) {
            ThrowEmpty();
        }
        return *state_;
    }

    std::shared_ptr<Detail::TaskState<T>> state_;
};

/// Lets `task` run unobserved; see Task::FireAndForget.
template <class T>
void FireAndForget(const Task<T>& task, std::string_view ownerName = "task") {
    task.FireAndForget(ownerName);
}

}  // namespace Engine
