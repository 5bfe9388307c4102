#pragma once

#include <cstdint>
#include <functional>

namespace Engine {

/// What a suspended frame routine waits for. Every wait lasts at least until the next frame.
struct RoutineWait {
    enum class Kind { NextFrame, ScaledTime, RealTime, Condition };
    Kind kind = Kind::NextFrame;
    /// Time::time() (ScaledTime) or Time::realtimeSinceStartup() (RealTime) to reach.
    double until = 0;
    /// Resume once this returns true (Condition); checked once per frame in the routine phase.
    std::function<bool()> ready;
};

}  // namespace Engine
