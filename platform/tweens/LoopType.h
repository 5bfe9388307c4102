#pragma once

namespace Engine {

/// How a looping tween starts its next loop.
enum class LoopType {
    Restart,      ///< jumps back to the start value and plays forward again
    Yoyo,         ///< plays backward on every second loop (the ease runs backward in time too)
    Incremental,  ///< each loop starts where the previous one ended and adds the same change
};

}  // namespace Engine
