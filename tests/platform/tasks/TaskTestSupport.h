#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "platform/tasks/SynchronizationContext.h"

namespace Engine::TaskTests {

/// Counts its live instances, so a test can tell whether a coroutine frame that held one (as a
/// parameter or a local) has been freed.
class Tracked {
public:
    Tracked() { live.fetch_add(1); }
    Tracked(const Tracked&) { live.fetch_add(1); }
    Tracked(Tracked&&) noexcept { live.fetch_add(1); }
    Tracked& operator=(const Tracked&) = default;
    Tracked& operator=(Tracked&&) = default;
    ~Tracked() { live.fetch_sub(1); }

    static inline std::atomic<int> live{0};
};

/// The calling thread's id, safe to ask again after a coroutine changed threads.
std::thread::id ThisThreadId();

/// How long a test waits for another thread before it gives up and fails, rather than hanging.
inline constexpr std::chrono::seconds kPatience{20};

/// Drains `context` on the calling thread until `done` holds; false if that never happens.
inline bool DrainUntil(SynchronizationContext& context, const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        if (context.Drain() == 0) {
            std::this_thread::yield();
        }
    }
    return true;
}

}  // namespace Engine::TaskTests
