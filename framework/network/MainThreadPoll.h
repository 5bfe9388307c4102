#pragma once

#include <functional>

#include "platform/tasks/Task.h"

namespace Oskel::Network::Detail {

/// Completes on the main thread with the first drain of its posted work, from the next one on,
/// that finds `ready` true: a wait by frames for tasks, which cannot await frame-routine waits.
/// Without a main thread it completes at once.
Engine::Task<void> WhenReadyOnMainThread(std::function<bool()> ready);

/// Completes in a frame after the current one, on the main thread.
Engine::Task<void> NextFrameOnMainThread();

}  // namespace Oskel::Network::Detail
