#pragma once

#include <cstddef>

namespace Engine {

/// What a RoutineHandle names: a started routine's standing. The runtime keeps it while the routine
/// is listed, handles keep it after that, so a handle still answers once the frames are gone. What
/// the frame loop reads every frame lives in the routine's own frame instead (Routine's promise).
struct RoutineState {
    /// The routine's position in the runtime's routine lists while it has not ended.
    std::size_t slot = 0;
    bool stopRequested = false;
    bool finished = false;

    bool Ended() const { return finished || stopRequested; }
};

}  // namespace Engine
