#include "platform/math/Plane.h"

#include <ostream>

namespace Engine {

bool Plane::Raycast(const Ray& ray, float& enter) const {
    const float approach = Vector3::Dot(ray.direction(), normal);
    const float height = -Vector3::Dot(ray.origin(), normal) - distance;
    // Near-parallel rays would "hit" at distances that are pure rounding noise.
    if (Mathf::Abs(approach) < 1e-6f) {
        enter = 0.0f;
        return false;
    }
    enter = height / approach;
    return enter > 0.0f;
}

std::ostream& operator<<(std::ostream& out, const Plane& plane) {
    return out << "(normal:" << plane.normal << ", distance:" << plane.distance << ')';
}

}  // namespace Engine
