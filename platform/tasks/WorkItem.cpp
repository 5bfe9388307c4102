#include "platform/tasks/WorkItem.h"

#include <stdexcept>
#include <utility>

namespace Engine {

WorkItem::WorkItem(std::function<void()> work) : function_(std::move(work)) {
    if (!function_) {
        throw std::invalid_argument("WorkItem: the work function is empty");
    }
}

WorkItem::WorkItem(WorkItem&& other) noexcept
    : function_(std::move(other.function_)),
      frame_(std::exchange(other.frame_, {})),
      ownsFrame_(std::exchange(other.ownsFrame_, false)) {
    other.function_ = nullptr;
}

WorkItem& WorkItem::operator=(WorkItem&& other) noexcept {
    if (this != &other) {
        Drop();
        function_ = std::move(other.function_);
        other.function_ = nullptr;
        frame_ = std::exchange(other.frame_, {});
        ownsFrame_ = std::exchange(other.ownsFrame_, false);
    }
    return *this;
}

WorkItem::~WorkItem() {
    Drop();
}

void WorkItem::Run() {
    if (frame_) {
        // Cleared first: the resumed coroutine may finish and free its frame before resume returns.
        std::exchange(frame_, {}).resume();
        ownsFrame_ = false;
        return;
    }
    if (function_) {
        // Moved out so the item is empty even when the function throws, and so whatever the
        // function captured dies here rather than with the item.
        std::function<void()> work = std::move(function_);
        function_ = nullptr;
        work();
    }
}

std::coroutine_handle<> WorkItem::Release() noexcept {
    function_ = nullptr;
    ownsFrame_ = false;
    return std::exchange(frame_, {});
}

void WorkItem::Drop() noexcept {
    function_ = nullptr;
    if (frame_ && ownsFrame_) {
        std::exchange(frame_, {}).destroy();
    }
    frame_ = {};
    ownsFrame_ = false;
}

}  // namespace Engine
