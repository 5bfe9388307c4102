#include "platform/tasks/SynchronizationContext.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "platform/log/LogConsole.h"

namespace Engine {

namespace {

// Reached only through the out-of-line Current/SetCurrent: inlined into a coroutine, a
// thread-local's address may be computed once and reused after the coroutine resumed on another
// thread.
thread_local std::shared_ptr<SynchronizationContext> currentContext;

// Makes a context current for a scope and puts the previous one back, also when work throws.
class CurrentContextScope {
public:
    explicit CurrentContextScope(std::shared_ptr<SynchronizationContext> context)
        : previous_(SynchronizationContext::SetCurrent(std::move(context))) {}
    ~CurrentContextScope() { SynchronizationContext::SetCurrent(std::move(previous_)); }
    CurrentContextScope(const CurrentContextScope&) = delete;
    CurrentContextScope& operator=(const CurrentContextScope&) = delete;

private:
    std::shared_ptr<SynchronizationContext> previous_;
};

}  // namespace

std::shared_ptr<SynchronizationContext> SynchronizationContext::Create(std::string name) {
    // The constructor is private so that every context is shared: awaiters keep it alive.
    return std::shared_ptr<SynchronizationContext>(new SynchronizationContext(std::move(name)));
}

SynchronizationContext::~SynchronizationContext() {
    // Nobody can post any more (posting needs a reference), so no lock; dropping runs arbitrary
    // destructors, which may post to other contexts, so it happens with this object still whole.
    std::deque<WorkItem> dropped = std::move(queue_);
    dropped.clear();
}

bool SynchronizationContext::Post(std::function<void()> work) {
    if (!work) {
        throw std::invalid_argument("SynchronizationContext::Post: the work function is empty");
    }
    return Post(WorkItem(std::move(work)));
}

bool SynchronizationContext::Post(WorkItem work) {
    if (work.IsEmpty()) {
        throw std::invalid_argument("SynchronizationContext::Post: the work item is empty");
    }
    // A refused item is dropped when `work` goes out of scope, outside the lock.
    return Enqueue(work);
}

bool SynchronizationContext::Enqueue(WorkItem& work) {
    std::lock_guard lock(mutex_);
    if (closed_) {
        return false;
    }
    queue_.push_back(std::move(work));
    return true;
}

std::size_t SynchronizationContext::Drain() {
    if (draining_.exchange(true, std::memory_order_acquire)) {
        return 0;
    }
    // Cleared however the drain ends, or the context would refuse every later drain.
    struct DrainingFlag {
        std::atomic<bool>& flag;
        ~DrainingFlag() { flag.store(false, std::memory_order_release); }
    } const drainingFlag{draining_};

    {
        std::lock_guard lock(mutex_);
        if (queue_.empty()) {
            return 0;  // the common frame: nothing posted, nothing to set up
        }
        batch_.swap(queue_);
    }
    // Keeps this context alive even if the last outside reference goes while its work runs.
    const std::shared_ptr<SynchronizationContext> self = shared_from_this();
    const CurrentContextScope current(self);
    std::size_t ran = 0;
    for (WorkItem& work : batch_) {
        ++ran;
        try {
            work.Run();
        } catch (const std::exception& e) {
            LogConsole::Error("SynchronizationContext '" + name_ + "': posted work threw: " + e.what());
        } catch (...) {
            LogConsole::Error("SynchronizationContext '" + name_ +
                              "': posted work threw an exception of unknown type");
        }
    }
    // Emptied in place, its storage kept for the next drain; the items' destructors run here.
    batch_.clear();
    return ran;
}

std::size_t SynchronizationContext::Pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

void SynchronizationContext::Close() {
    std::deque<WorkItem> dropped;
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        dropped.swap(queue_);
    }
    // Destroyed outside the lock: an abandoned task's awaiters may run here and post again.
    dropped.clear();
}

bool SynchronizationContext::IsClosed() const {
    std::lock_guard lock(mutex_);
    return closed_;
}

const std::shared_ptr<SynchronizationContext>& SynchronizationContext::Current() noexcept {
    return currentContext;
}

std::shared_ptr<SynchronizationContext> SynchronizationContext::SetCurrent(
    std::shared_ptr<SynchronizationContext> context) {
    return std::exchange(currentContext, std::move(context));
}

void SynchronizationContext::SwitchAwaiter::await_resume() const {
    if (!refusal_.empty()) {
        throw std::runtime_error(refusal_);
    }
}

}  // namespace Engine
