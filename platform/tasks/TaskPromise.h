#pragma once

#include <concepts>
#include <utility>

#include "platform/tasks/TaskPromiseBase.h"

namespace Engine::Detail {

/// The promise of a task coroutine: TaskPromiseBase plus how the coroutine returns its value.
template <class T>
class TaskPromise : public TaskPromiseBase<T> {
public:
    template <class U = T>
    requires std::constructible_from<T, U&&>
    void return_value(U&& value) { this->state_->StageValue(std::forward<U>(value)); }
};

template <>
class TaskPromise<void> : public TaskPromiseBase<void> {
public:
    void return_void() noexcept {}
};

}  // namespace Engine::Detail
