#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <string>

#include "platform/routines/RoutineWait.h"

namespace Engine {

class Behaviour;

/// The runtime's record of one started routine (the root and any routines nested in it).
struct RoutineState {
    Behaviour* owner = nullptr;
    std::uint64_t id = 0;
    /// The innermost suspended coroutine: what the next resume continues.
    std::coroutine_handle<> resumePoint;
    /// The root coroutine; destroying it destroys every nested frame it holds.
    std::coroutine_handle<> root;
    RoutineWait wait;
    /// Frame in which the current wait began; no wait ends in that same frame.
    std::int64_t waitFrame = 0;
    bool running = false;
    bool stopRequested = false;
    bool finished = false;
    std::exception_ptr error;

    bool Ended() const { return finished || stopRequested; }
    void DestroyFrames() {
        if (root) {
            root.destroy();
            root = {};
        }
        resumePoint = {};
    }
};

}  // namespace Engine
