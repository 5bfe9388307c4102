#pragma once

// Conversions between the engine's maths types and Bullet's. Included only by the physics sources.

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace Engine {

// Bullet's formulas carry no handedness of their own (cross products and quaternion products are
// the same arithmetic), so the engine's left-handed components map one to one.
struct BulletConvert {
    static btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
    static btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
    static Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
    static Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
    static btTransform Pose(const Vector3& position, const Quaternion& rotation) {
        return btTransform(ToBt(rotation), ToBt(position));
    }
    /// Exact comparison: any change at all counts, so a pose set from outside is never missed.
    static bool Same(const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
    static bool Same(const Quaternion& a, const Quaternion& b) {
        return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
    }
    static bool Same(const btTransform& a, const btTransform& b) {
        return a.getOrigin() == b.getOrigin() && a.getRotation() == b.getRotation();
    }
};

}  // namespace Engine
