#pragma once

#include <concepts>
#include <exception>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "platform/tasks/Task.h"
#include "platform/tasks/TaskState.h"

namespace Engine {

/// The producer side of a Task that no coroutine computes: a callback, another thread or an
/// outside event completes it. Copies share one task, so the source can travel into callbacks.
///
/// Completing runs the task's inline continuations on the calling thread before Set... returns.
/// When the last copy is destroyed without completing the task, the task faults with
/// TaskAbandonedError, so its awaiters do not wait forever.
template <class T = void>
class TaskCompletionSource {
public:
    TaskCompletionSource() : owner_(std::make_shared<Owner>()) {}

    Engine::Task<T> Task() const { return Engine::Task<T>(State()); }

    /// Completes the task with `value`; std::logic_error when it has already completed.
    template <class U = T>
    requires(!std::is_void_v<T> && std::constructible_from<T, U&&>) void SetResult(U&& value) const {
        if (!TrySetResult(std::forward<U>(value))) {
            ThrowCompleted();
        }
    }
    void SetResult() const requires std::is_void_v<T> {
        if (!TrySetResult()) {
            ThrowCompleted();
        }
    }
    /// Completes the task with `value` unless it has already completed; true when this call did.
    template <class U = T>
    requires(!std::is_void_v<T> && std::constructible_from<T, U&&>) bool TrySetResult(U&& value) const {
        // A local reference: a waiter woken by this call may destroy the source before it returns.
        const std::shared_ptr<Detail::TaskState<T>> state = State();
        return state->TrySetResult(std::forward<U>(value));
    }
    bool TrySetResult() const requires std::is_void_v<T> {
        const std::shared_ptr<Detail::TaskState<T>> state = State();
        return state->TrySetResult();
    }

    /// Faults the task; std::logic_error when it has already completed, std::invalid_argument for
    /// a null exception.
    void SetException(std::exception_ptr exception) const {
        if (!TrySetException(std::move(exception))) {
            ThrowCompleted();
        }
    }
    template <class E>
    requires(!std::is_same_v<std::decay_t<E>, std::exception_ptr>) void SetException(E&& exception) const {
        SetException(std::make_exception_ptr(std::forward<E>(exception)));
    }
    bool TrySetException(std::exception_ptr exception) const {
        const std::shared_ptr<Detail::TaskState<T>> state = State();
        return state->TrySetException(std::move(exception));
    }
    template <class E>
    requires(!std::is_same_v<std::decay_t<E>, std::exception_ptr>) bool TrySetException(E&& exception) const {
        return TrySetException(std::make_exception_ptr(std::forward<E>(exception)));
    }

private:
    // Shared by the copies of one source; its end is the end of the last copy.
    struct Owner {
        std::shared_ptr<Detail::TaskState<T>> state = std::make_shared<Detail::TaskState<T>>();
        Owner() = default;
        Owner(const Owner&) = delete;
        Owner& operator=(const Owner&) = delete;
        ~Owner() { state->Abandon("TaskCompletionSource: destroyed without completing its task"); }
    };

    [[noreturn]] static void ThrowCompleted() {
        throw std::logic_error("TaskCompletionSource: the task has already completed");
    }
    const std::shared_ptr<Detail::TaskState<T>>& State() const {
        if (!owner_) {
            throw std::logic_error("TaskCompletionSource: the source was moved from");
        }
        return owner_->state;
    }

    std::shared_ptr<Owner> owner_;
};

}  // namespace Engine
