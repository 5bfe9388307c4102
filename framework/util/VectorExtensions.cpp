/*
 * Rotates and measures vectors, leaning on Quaternion::Euler for the turns. Those take degrees
 * while GetRotationAngle returns radians, so its results must be converted before they are fed
 * back.
 */
#include "framework/util/VectorExtensions.h"

#include <cmath>

#include "platform/math/Mathf.h"

namespace Oskel {

using Engine::Quaternion;
using Engine::Vector3;

Vector3 VectorExtensions::RotateX(const Vector3& p, float rotX) {
    return Quaternion::Euler(rotX, 0.0f, 0.0f) * p;
}

Vector3 VectorExtensions::RotateY(const Vector3& p, float rotY) {
    return Quaternion::Euler(0.0f, rotY, 0.0f) * p;
}

Vector3 VectorExtensions::RotateZ(const Vector3& p, float rotZ) {
    return Quaternion::Euler(0.0f, 0.0f, rotZ) * p;
}

Quaternion VectorExtensions::ToQuaternion(const Vector3& p) {
    return Quaternion::Euler(p.x, p.y, p.z);
}

float VectorExtensions::Distance(const Vector3& p, const Vector3& p2) {
    return (p - p2).magnitude();
}

float VectorExtensions::GetLens(const Vector3& v) {
    return v.magnitude();
}

void VectorExtensions::GetRotationAngle(const Vector3& v, float& outRotationX, float& outRotationY) {
    outRotationY = std::atan2(v.x, v.z);
    // The unit horizontal direction of v; the pitch is the angle from it up or down to v.
    const Vector3 horizontal(std::sin(outRotationY), 0.0f, std::cos(outRotationY));
    // For a unit v the dot product is the cosine of the pitch: (0, 0.6, 0.8) gives 0.8, about 0.64
    // radians, negated below because v points up. The clamp keeps rounding just past 1 from making
    // acos return NaN.
    outRotationX = std::acos(Engine::Mathf::Clamp(Vector3::Dot(v, horizontal), -1.0f, 1.0f));
    if (v.y > 0.0f) {
        outRotationX = -outRotationX;
    }
}

void VectorExtensions::Reflect(const Vector3& /*v*/, const Vector3& /*vecNormal*/) {}

}  // namespace Oskel
