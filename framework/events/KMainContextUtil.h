#pragma once

#include <cstdint>
#include <memory>

namespace Engine {
class SynchronizationContext;
}

namespace Oskel {

/// Which thread is the main thread and which synchronization context (the queue the frame loop
/// drains) belongs to it, recorded by `Install` at start-up. Readers may ask from any thread.
class KMainContextUtil {
public:
    KMainContextUtil() = delete;

    /// Records the calling thread and its current synchronization context. The program runs it on
    /// the main thread before the first scene loads; the scheduler runs it again when a new engine
    /// run (a test, a restart) has installed a new main context since.
    static void Install();

    /// The recorded thread's identifier; 0 until Install.
    static std::int32_t MainThreadId();
    static void SetMainThreadId(std::int32_t id);
    /// The recorded context; null until Install.
    static std::shared_ptr<Engine::SynchronizationContext> MainSynchronizationContext();
    static void SetMainSynchronizationContext(std::shared_ptr<Engine::SynchronizationContext> context);

    /// The calling thread's identifier: small numbers from 1, one per thread, never reused.
    static std::int32_t CurrentThreadId();
    /// True when the calling thread's current context is the recorded one.
    static bool IsMainContext();
};

}  // namespace Oskel
