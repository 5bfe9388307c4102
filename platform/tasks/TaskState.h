#pragma once

#include <exception>
#include <optional>
#include <stdexcept>
#include <utility>

#include "platform/tasks/TaskCore.h"

namespace Engine::Detail {

/// A task's shared state with its value: what every copy of a Task, its coroutine and its
/// completion source point to.
template <class T>
class TaskState : public TaskCore {
public:
    /// Stores the value without completing; for the task's own coroutine, the only producer.
    template <class U>
    void StageValue(U&& value) {
        value_.emplace(std::forward<U>(value));
    }

    /// Completes with `value` unless the task already completed. The value is built before the
    /// claim, so a throwing copy reaches the caller and leaves the task as it was.
    template <class U>
    bool TrySetResult(U&& value) {
        std::optional<T> staged(std::in_place, std::forward<U>(value));
        if (!TryClaim()) {
            return false;
        }
        try {
            value_.emplace(std::move(*staged));
        } catch (...) {
            StageException(std::current_exception());
        }
        PublishAndResume();
        return true;
    }

    /// The value of a completed task; rethrows its fault. Never blocks: callers wait first.
    T& Value() {
        RethrowIfFaulted();
        return *value_;
    }

    std::optional<T> value_;
};

template <>
class TaskState<void> : public TaskCore {
public:
    bool TrySetResult() {
        if (!TryClaim()) {
            return false;
        }
        PublishAndResume();
        return true;
    }

    void Value() { RethrowIfFaulted(); }
};

}  // namespace Engine::Detail
