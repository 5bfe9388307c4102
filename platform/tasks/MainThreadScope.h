#pragma once

#include <memory>
#include <thread>

namespace Engine {

class SynchronizationContext;

/// Installs a fresh main thread and context for its lifetime: the calling thread becomes the main
/// thread with a new context made current. On destruction that context is closed and whatever was
/// installed before (thread, context and the thread's current context) comes back. One engine run
/// holds one scope; tests create several runs in one process this way. Create and destroy it on
/// the same thread.
class MainThreadScope {
public:
    MainThreadScope();
    ~MainThreadScope();
    MainThreadScope(const MainThreadScope&) = delete;
    MainThreadScope& operator=(const MainThreadScope&) = delete;

    const std::shared_ptr<SynchronizationContext>& Context() const noexcept { return context_; }

private:
    std::shared_ptr<SynchronizationContext> context_;
    std::shared_ptr<SynchronizationContext> previousContext_;
    std::thread::id previousId_;
    std::shared_ptr<SynchronizationContext> previousCurrent_;
};

}  // namespace Engine
