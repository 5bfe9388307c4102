#pragma once

namespace Oskel {

/// What awaiting it does: continue on the main thread, at once (`Delay` 0) or after `Delay`
/// seconds of scaled game time. Made by KScheduler::WaitMainThread and KScheduler::Wait; awaitable
/// in a task (see KMainThreadAwaiter).
struct WaitForMainThread {
    float Delay = 0.0f;
};

}  // namespace Oskel
