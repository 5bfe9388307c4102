#pragma once

#include <cstdint>

namespace Engine {

/// Where a routine's coroutine stands, as the frame loop reads it each frame: the kind of wait it
/// is suspended in, that it is running (or waits for a routine nested in it), or how its body
/// ended. Every wait lasts at least until the next frame.
enum class RoutineStatus : std::uint8_t {
    NextFrame,
    ScaledTime,  ///< until Time::time() reaches the wait's time
    RealTime,    ///< until Time::realtimeSinceStartup() reaches the wait's time
    Condition,   ///< until the wait's RoutineCondition holds, checked once per frame
    Running,
    Finished,  ///< the body returned
    Failed,    ///< an exception escaped the body
};

}  // namespace Engine
