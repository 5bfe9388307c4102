#include "platform/math/Bounds.h"

#include <ostream>

namespace Engine {

bool Bounds::IntersectRay(const Ray& ray, float& distance) const {
    // Slab test: intersect the ray's parameter interval with each axis's [min, max] slab.
    const Vector3 lo = min();
    const Vector3 hi = max();
    float enter = Mathf::NegativeInfinity;
    float exit = Mathf::Infinity;
    distance = 0.0f;
    for (int axis = 0; axis < 3; ++axis) {
        const float origin = ray.origin()[axis];
        const float direction = ray.direction()[axis];
        if (Mathf::Abs(direction) < 1e-12f) {
            // Parallel to this slab: either always inside it or never.
            if (origin < lo[axis] || origin > hi[axis]) {
                return false;
            }
            continue;
        }
        float t0 = (lo[axis] - origin) / direction;
        float t1 = (hi[axis] - origin) / direction;
        if (t0 > t1) {
            const float swap = t0;
            t0 = t1;
            t1 = swap;
        }
        enter = Mathf::Max(enter, t0);
        exit = Mathf::Min(exit, t1);
        if (enter > exit) {
            return false;
        }
    }
    if (exit < 0.0f) {
        return false;  // the box is behind the ray
    }
    distance = Mathf::Max(enter, 0.0f);
    return true;
}

std::ostream& operator<<(std::ostream& out, const Bounds& bounds) {
    return out << "Center: " << bounds.center << ", Extents: " << bounds.extents;
}

}  // namespace Engine
