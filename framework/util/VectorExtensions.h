#pragma once

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace Oskel {

/// Small operations on 3-vectors, taken by value (the vector is never changed in place).
class VectorExtensions {
public:
    VectorExtensions() = delete;

    /// `p` turned by the Euler angles (rotX, 0, 0), (0, rotY, 0) or (0, 0, rotZ), in degrees.
    static Engine::Vector3 RotateX(const Engine::Vector3& p, float rotX);
    static Engine::Vector3 RotateY(const Engine::Vector3& p, float rotY);
    static Engine::Vector3 RotateZ(const Engine::Vector3& p, float rotZ);
    /// The rotation with the Euler angles (p.x, p.y, p.z).
    static Engine::Quaternion ToQuaternion(const Engine::Vector3& p);
    static float Distance(const Engine::Vector3& p, const Engine::Vector3& p2);
    static float GetLens(const Engine::Vector3& v);
    /// The cross product a x b (the name is the toolbox's own).
    static constexpr Engine::Vector3 Pow(const Engine::Vector3& a, const Engine::Vector3& b) {
        return Engine::Vector3::Cross(a, b);
    }
    /// The yaw and pitch that turn forward (+z) onto the direction of `v`, in radians:
    /// outRotationY = atan2(v.x, v.z); outRotationX is the angle between v and its horizontal
    /// direction, negative when v points up (a positive pitch turns forward down). For a unit v,
    /// Euler(outRotationX, outRotationY, 0) in degrees applied to forward gives v back.
    static void GetRotationAngle(const Engine::Vector3& v, float& outRotationX, float& outRotationY);
    /// Does nothing and returns nothing: kept with its name for code written against the toolbox.
    /// Engine::Vector3::Reflect gives the mirrored direction.
    static void Reflect(const Engine::Vector3& v, const Engine::Vector3& vecNormal);
};

}  // namespace Oskel
