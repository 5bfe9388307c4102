#pragma once

namespace Engine {

template <class T>
class Task;

namespace Detail {

/// What awaiting an R gives when R may be a task: the task's value type, or R itself.
template <class R>
struct UnwrapTask {
    using Type = R;
    static constexpr bool isTask = false;
};
template <class T>
struct UnwrapTask<Task<T>> {
    using Type = T;
    static constexpr bool isTask = true;
};

}  // namespace Detail
}  // namespace Engine
