#pragma once

namespace Engine {

/// Where a touch is in its life, as seen in one frame.
enum class TouchPhase {
    Began,       ///< the finger went down this frame
    Moved,       ///< it moved this frame
    Stationary,  ///< it is down and did not move this frame
    Ended,       ///< it was lifted this frame; the touch is gone from the next frame on
    Canceled,    ///< the host lost it (focus change, too many fingers); gone from the next frame on
};

}  // namespace Engine
