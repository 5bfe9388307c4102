#pragma once

#include "platform/input/TouchPhase.h"
#include "platform/math/Vector2.h"

namespace Engine {

/// One finger on the screen, as it stands in the current frame.
struct Touch {
    /// The host's identity for the finger, kept for the whole touch; a lifted finger's id may come
    /// back for a later touch.
    int fingerId = -1;
    /// Screen pixels, origin bottom-left.
    Vector2 position;
    /// Movement since the previous frame, in pixels (zero in the frame it began).
    Vector2 deltaPosition;
    /// Seconds (real time) since the previous change of this touch: for a frame that moved it, the
    /// time over which `deltaPosition` was made; 0 in the frame it began.
    float deltaTime = 0.0f;
    /// 1 for a fresh touch; one more for each quick tap at the same spot just before it (a
    /// double tap reads 2 on its second touch).
    int tapCount = 0;
    TouchPhase phase = TouchPhase::Canceled;
};

}  // namespace Engine
