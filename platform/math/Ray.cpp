/*
 * Prints a ray through the stream operators of its two vectors.
 */
#include "platform/math/Ray.h"

#include <ostream>

namespace Engine {

std::ostream& operator<<(std::ostream& out, const Ray& ray) {
    return out << "Origin: " << ray.origin() << ", Dir: " << ray.direction();
}

}  // namespace Engine
