#pragma once

#include <coroutine>
#include <functional>
#include <type_traits>

#include "platform/tasks/SelfOwnedFramePromise.h"

namespace Engine {

/// One unit of queued work: a plain function, or the resumption of a suspended coroutine.
///
/// Move-only, runs at most once. Dropping an item that never ran destroys a self-owned coroutine
/// frame (see SelfOwnedFramePromise); any other coroutine belongs to whoever created it and is
/// only forgotten.
class WorkItem {
public:
    WorkItem() = default;
    explicit WorkItem(std::function<void()> work);

    /// The resumption of `frame`. Whether dropping it destroys the frame follows from the promise.
    template <class Promise>
    static WorkItem Resume(std::coroutine_handle<Promise> frame) {
        return WorkItem(std::coroutine_handle<>(frame), std::is_base_of_v<SelfOwnedFramePromise, Promise>);
    }

    WorkItem(WorkItem&& other) noexcept;
    WorkItem& operator=(WorkItem&& other) noexcept;
    WorkItem(const WorkItem&) = delete;
    WorkItem& operator=(const WorkItem&) = delete;
    ~WorkItem();

    bool IsEmpty() const noexcept { return !function_ && !frame_; }
    bool IsResumption() const noexcept { return static_cast<bool>(frame_); }

    /// Runs the function or resumes the coroutine; the item is empty afterwards. Whatever the
    /// function throws reaches the caller.
    void Run();

    /// Hands the coroutine handle over without resuming or destroying it (the caller resumes it
    /// itself, or gives it back to its awaiter); a function item just becomes empty.
    std::coroutine_handle<> Release() noexcept;

private:
    WorkItem(std::coroutine_handle<> frame, bool ownsFrame) noexcept : frame_(frame), ownsFrame_(ownsFrame) {}
    void Drop() noexcept;

    std::function<void()> function_;
    std::coroutine_handle<> frame_;
    bool ownsFrame_ = false;
};

}  // namespace Engine
