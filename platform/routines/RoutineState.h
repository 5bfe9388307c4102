#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "platform/routines/RoutineWait.h"

namespace Engine {

class Behaviour;

/// The runtime's record of one started routine (the root and any routines nested in it).
struct RoutineState {
    // What the frame loop reads for every routine every frame comes first, in one cache line.
    /// The innermost suspended coroutine: what the next resume continues.
    std::coroutine_handle<> resumePoint;
    /// Frame in which the current wait began; no wait ends in that same frame.
    std::int64_t waitFrame = 0;
    RoutineWait::Kind waitKind = RoutineWait::Kind::NextFrame;
    bool running = false;
    bool stopRequested = false;
    bool finished = false;
    /// Time to reach for the timed waits.
    double waitUntil = 0;

    Behaviour* owner = nullptr;
    std::uint64_t id = 0;
    /// The root coroutine; destroying it destroys every nested frame it holds.
    std::coroutine_handle<> root;
    /// Resume once this returns true (condition waits). Held apart, so the record of every routine
    /// stays small: ten thousand waiting routines are read each frame.
    std::unique_ptr<std::function<bool()>> ready;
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
