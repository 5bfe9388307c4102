#pragma once

#include "platform/math/Vector2.h"

namespace Engine {

class Camera;
class RectTransform;

/// Screen points against UI rectangles, seen without a camera (an overlay canvas, whose world
/// positions are screen pixels) or through a camera (a rectangle standing in the 3-D scene).
///
/// With a camera the screen point's ray is met with the rectangle's plane (the plane of its
/// transform's x and y axes); without one the point is taken at z = 0 in world space. Main thread
/// only.
class RectTransformUtility {
public:
    RectTransformUtility() = delete;

    /// The screen point (pixels, origin bottom-left) in the rectangle's local space (the pivot at
    /// the origin). False, with `localPoint` (0, 0), when there is no rectangle, or the camera's
    /// ray runs parallel to the rectangle's plane or meets it behind the camera.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, const Vector2& screenPoint,
                                                   const Camera* camera, Vector2& localPoint);
    /// True when the screen point falls inside the rectangle (its edges included).
    static bool RectangleContainsScreenPoint(const RectTransform* rect, const Vector2& screenPoint,
                                             const Camera* camera = nullptr);
};

}  // namespace Engine
