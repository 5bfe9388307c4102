/*
 * Carries a screen point into world space, directly or along a camera ray onto the rectangle's
 * plane, then into local space, where the containment test compares it with the rectangle's
 * bounds.
 */
#include "platform/ui/RectTransformUtility.h"

#include <cmath>

#include "platform/camera/Camera.h"
#include "platform/math/Plane.h"
#include "platform/math/Ray.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector3.h"
#include "platform/ui/RectTransform.h"

namespace Engine {

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect,
                                                              const Vector2& screenPoint,
                                                              const Camera* camera, Vector2& localPoint) {
    // Cleared before the first early return, so no failure leaves the caller's old value in place.
    localPoint = Vector2::zero;
    if (!rect) {
        return false;
    }
    Vector3 world(screenPoint.x, screenPoint.y, 0.0f);
    if (camera) {
        const Ray ray = camera->ScreenPointToRay(Vector3(screenPoint.x, screenPoint.y, 0.0f));
        // The pivot's world position fixes the plane and the rotation tilts it; size and anchors
        // play no part.
        const Plane plane(rect->rotation() * Vector3::back, rect->position());
        float enter = 0.0f;
        if (!plane.Raycast(ray, enter)) {
            return false;
        }
        world = ray.GetPoint(enter);
    }
    const Vector3 local = rect->InverseTransformPoint(world);
    // z goes unchecked because the result drops it.
    if (!std::isfinite(local.x) || !std::isfinite(local.y)) {
        return false;
    }
    localPoint = Vector2(local.x, local.y);
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect, const Vector2& screenPoint,
                                                        const Camera* camera) {
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local)) {
        return false;
    }
    // Both sides are measured from the pivot: size 100 with pivot 0.5 spans -50 to 50, so 50 is
    // inside and 51 is not.
    const Rect r = rect->rect();
    return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

}  // namespace Engine
