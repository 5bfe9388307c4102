#pragma once

#include <memory>
#include <thread>

namespace Engine {

class SynchronizationContext;

/// Which thread is the engine's main thread, and its synchronization context: the queue the frame
/// loop drains, and the only way work on another thread reaches scene objects.
///
/// Install runs once at start-up on the main thread; every later Install is harmless and changes
/// nothing. Readers may ask from any thread.
class MainThread {
public:
    /// Records the calling thread as the main thread together with its current context; a thread
    /// without one gets a fresh context made current. Returns the recorded context. When something
    /// is already installed, changes nothing and returns what was recorded.
    static std::shared_ptr<SynchronizationContext> Install();

    /// Forgets the record, closes the recorded context (its pending work is dropped) and, when
    /// called on the main thread, clears that thread's current context if it is the recorded one.
    /// For the end of a run: the next run installs afresh.
    static void Uninstall();

    static bool IsInstalled();
    /// True on the recorded main thread; false everywhere while nothing is installed. Prefer it to
    /// comparing std::this_thread::get_id() inside a coroutine: pthread_self is declared const, and
    /// clang may reuse its result across a suspension that moved the coroutine to another thread.
    static bool IsMainThread();
    /// The recorded main thread (a default id while nothing is installed).
    static std::thread::id Id();
    /// The recorded context, or null while nothing is installed.
    static std::shared_ptr<SynchronizationContext> Context();

private:
    friend class MainThreadScope;
    /// Replaces the record as a whole (a default id with a null context means nothing installed).
    static void Record(std::thread::id id, std::shared_ptr<SynchronizationContext> context);
};

}  // namespace Engine
