// The geometric half of KUtil: distances, directions, angles, rigid transforms, colliders, frame
// counts and colour packing.
#include <algorithm>
#include <cmath>

#include "framework/util/KUtil.h"
#include "platform/math/Mathf.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/Transform.h"

namespace Oskel {

using Engine::Mathf;
using Engine::Quaternion;
using Engine::Vector2;
using Engine::Vector3;

namespace {

// A component with no transform counts as unscaled, which lets callers multiply by the result
// without a test.
Vector3 WorldScale(const Engine::Component& component) {
    const Engine::Transform* transform = component.transform();
    return transform ? transform->lossyScale() : Vector3::one;
}

// One turn at most toward [-limit, limit]: +360 if below -limit, then -360 if above limit.
float OneTurnInto(float angle, float limit) {
    // One turn does not bring in far-off angles: with a limit of 180, 600 becomes 240.
    if (angle < -limit) {
        angle += 360.0f;
    }
    if (angle > limit) {
        angle -= 360.0f;
    }
    return angle;
}

// Skips the element at position cheak; an index outside the array, such as -1, skips nothing. The
// search starts from zero and needs a strictly larger value, so an empty array or one with nothing
// above zero gives 0 with index 0, and the first of equal values wins: {3, 7, 7} with cheak 1
// gives 7 at index 2.
template <class T>
T LargestOutside(std::span<const T> array, int& index, int cheak) {
    index = 0;
    T largest = T{};
    for (int i = 0; i < static_cast<int>(array.size()); ++i) {
        if (i != cheak && array[i] > largest) {
            largest = array[i];
            index = i;
        }
    }
    return largest;
}

}  // namespace

float KUtil::DistanceXZ(const Vector3& a, const Vector3& b) {
    return std::sqrt(DistanceXZSquare(a, b));
}

// Saves the square root when distances are just compared; the other side of the comparison must
// then be squared too.
float KUtil::DistanceXZSquare(const Vector3& a, const Vector3& b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return dx * dx + dz * dz;
}

float KUtil::Distance2d(const Vector2& a, const Vector2& b) {
    return Vector2::Distance(a, b);
}

Vector3 KUtil::MakeDirection(const Vector3& p1, const Vector3& p2, bool normalize) {
    const Vector3 direction = p2 - p1;
    return normalize ? direction.normalized() : direction;
}

Vector3 KUtil::MakeDirectionXZ(const Vector3& p1, const Vector3& p2, bool normalize) {
    return MakeDirectionXZ(p2 - p1, normalize);
}

// Height is dropped before normalizing, so the result has length 1 in the ground plane; the other
// order would leave it shorter for sloping input.
Vector3 KUtil::MakeDirectionXZ(const Vector3& p, bool normalize) {
    const Vector3 direction(p.x, 0.0f, p.z);
    return normalize ? direction.normalized() : direction;
}

// The cross product's length is the perpendicular distance times the direction's length, so this
// relies on a unit direction. The line counts as endless both ways: points behind the origin are
// measured to it as well.
float KUtil::DistanceToLine(const Engine::Ray& ray, const Vector3& point) {
    return Vector3::Cross(ray.direction(), point - ray.origin()).magnitude();
}

float KUtil::DistanceToLine(const Vector3& p1, const Vector3& p2, const Vector3& point) {
    const float fromFirst = Vector3::Dot(point - p1, (p2 - p1).normalized());
    const float fromSecond = Vector3::Dot(point - p2, (p1 - p2).normalized());
    return std::min(fromFirst, fromSecond);
}

// A point level with the view, at a right angle to its forward axis, does not count as in front.
bool KUtil::InFront(const Engine::Transform* view, const Vector3& pos) {
    if (!view) {
        return false;
    }
    return Vector3::Dot(pos - view->position(), view->forward()) > 0.0f;
}

// The unsigned angle, from 0 to 180 degrees. Neither vector has to be normalized, because both
// lengths scale the two atan2 arguments alike: (1, 0, 0) and (1, 1, 0) give atan2(1, 1), which is
// 45. Vectors too short to have a direction give 0.
float KUtil::Angle(const Vector3& from, const Vector3& to) {
    if (std::sqrt(from.sqrMagnitude() * to.sqrMagnitude()) < 1e-15f) {
        return 0.0f;
    }
    // atan2 of the sine and cosine parts keeps its accuracy near 0 and 180 degrees, where acos of
    // a rounded cosine loses it.
    return std::atan2(Vector3::Cross(from, to).magnitude(), Vector3::Dot(from, to)) * Mathf::Rad2Deg;
}

float KUtil::Angle(const Vector3& unitDit) {
    return Angle(unitDit, Vector3::right);
}

// Takes two points, not two directions. For a target in the same XY plane, other than straight
// below, the turn from up is about the Z axis, so the z angle holds all of it.
float KUtil::Angle360(const Vector3& from, const Vector3& to) {
    return Quaternion::FromToRotation(Vector3::up, to - from).eulerAngles().z;
}

Vector3 KUtil::AngleToDirection(float yaw, float pitch) {
    return Quaternion::Euler(pitch, yaw, 0.0f) * Vector3::forward;
}

Vector3 KUtil::AngleToDirection(float yaw) {
    return Quaternion::Euler(0.0f, yaw, 0.0f) * Vector3::forward;
}

// Returns yaw in x and pitch in y, in degrees. Pitch is counted from straight up: up is 0, level
// is 90, down is 180. AngleToDirection treats level as 0, so the pair cannot be fed back to it
// unchanged.
Vector2 KUtil::VectorToEuler(const Vector3& position) {
    const Vector3 n = position.normalized();
    float yaw = Vector2::Angle(Vector2(0.0f, 1.0f), Vector2(n.x, n.z).normalized());
    // The angle between two vectors has no sign, so the left half is mirrored: (-1, 0, 0) measures
    // 90 from forward and becomes 270.
    if (n.x < 0.0f) {
        yaw = 360.0f - yaw;
    }
    // A unit vector's component can round a hair beyond 1, where acos has no value.
    const float pitch = std::acos(Mathf::Clamp(n.y, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    return {yaw, pitch};
}

// Negative angles down to -360 stay as they are; the result is not moved into 0 to 360.
float KUtil::RestrictAngle(float angle) {
    return OneTurnInto(angle, 360.0f);
}

float KUtil::RestrictInnerAngle(float angle) {
    return OneTurnInto(angle, 180.0f);
}

float KUtil::ClampAngle(float angle, float min, float max) {
    return Mathf::Clamp(RestrictAngle(angle), min, max);
}

// Clamps angle to a window around currentAngle that may cross the 180 seam. With currentAngle 170
// and amounts -30 and 30, lo is 140 and hi wraps to -160, then is lifted to 200. An angle of -170
// becomes 190 and passes, while 0 gives 140. The result can therefore exceed 180.
float KUtil::RestrictAngleBetween(float currentAngle, float angle, float firstAmount, float secondAmount) {
    const float lo = RestrictInnerAngle(currentAngle + firstAmount);
    float hi = RestrictInnerAngle(currentAngle + secondAmount);
    if (hi < lo) {
        hi += 360.0f;
    }
    // Moves the angle by a turn when that brings it nearer the window; otherwise an equivalent
    // angle from the other side of the seam would be clamped to the wrong edge.
    if (angle < hi - 360.0f) {
        angle += 360.0f;
    } else if (angle > lo + 360.0f) {
        angle -= 360.0f;
    }
    if (angle < lo) {
        return lo;
    }
    if (angle > hi) {
        return hi;
    }
    return angle;
}

int KUtil::GetMax(std::span<const int> array, int& index, int cheak) {
    return LargestOutside(array, index, cheak);
}

float KUtil::GetMax(std::span<const float> array, int& index, int cheak) {
    return LargestOutside(array, index, cheak);
}

// Rotates first and then moves, with no scale, so it matches a transform whose scale is one.
Vector3 KUtil::TransformPoint(const Vector3& worldPosition, const Quaternion& rotation,
                              const Vector3& localPosition) {
    return worldPosition + rotation * localPosition;
}

// Undoes TransformPoint for the same position and rotation, hence the reverse order: subtract
// first, then rotate back.
Vector3 KUtil::InverseTransformPoint(const Vector3& worldPosition, const Quaternion& rotation,
                                     const Vector3& position) {
    return Quaternion::Inverse(rotation) * (position - worldPosition);
}

Vector3 KUtil::TransformDirection(const Vector3& direction, const Quaternion& rotation) {
    return rotation * direction;
}

Vector3 KUtil::InverseTransformDirection(const Vector3& direction, const Quaternion& rotation) {
    return Quaternion::Inverse(rotation) * direction;
}

// The outer rotation stands on the left. Quaternion products do not commute, so swapping the
// factors gives another rotation.
Quaternion KUtil::TransformQuaternion(const Quaternion& worldRotation, const Quaternion& rotation) {
    return worldRotation * rotation;
}

// Gives the rotation that TransformQuaternion, with the same worldRotation, turns back into the
// input.
Quaternion KUtil::InverseTransformQuaternion(const Quaternion& worldRotation, const Quaternion& rotation) {
    return Quaternion::Inverse(worldRotation) * rotation;
}

// Columns 2 and 1 are where the matrix sends the Z and Y axes. The X column is not read, so a
// mirroring along X does not show in the result.
Quaternion KUtil::QuaternionFromMatrix(const Engine::Matrix4x4& matrix) {
    const Engine::Vector4 forward = matrix.GetColumn(2);
    const Engine::Vector4 up = matrix.GetColumn(1);
    return Quaternion::LookRotation(Vector3(forward.x, forward.y, forward.z), Vector3(up.x, up.y, up.z));
}

Vector3 KUtil::PositionFromMatrix(const Engine::Matrix4x4& matrix) {
    return {matrix(0, 3), matrix(1, 3), matrix(2, 3)};
}

// The tolerance is absolute, not relative to the scale's size.
bool KUtil::IsUniform(const Vector3& scale) {
    return std::fabs(scale.x - scale.y) < 0.00001f && std::fabs(scale.y - scale.z) < 0.00001f;
}

// Axis 1 is Y and 2 is Z; other values, and a null collider, fall to X.
Vector3 KUtil::CapsuleColliderDirection(const Engine::CapsuleCollider* capsuleCollider) {
    const int axis = capsuleCollider ? capsuleCollider->direction : 0;
    if (axis == 1) {
        return Vector3::up;
    }
    if (axis == 2) {
        return Vector3::forward;
    }
    return Vector3::right;
}

float KUtil::CapsuleColliderHeightMultiplier(const Engine::CapsuleCollider* capsuleCollider) {
    if (!capsuleCollider) {
        return 1.0f;
    }
    const Vector3 scale = WorldScale(*capsuleCollider);
    if (capsuleCollider->direction == 1) {
        return scale.y;
    }
    if (capsuleCollider->direction == 2) {
        return scale.z;
    }
    return scale.x;
}

// The factor for a radius. For a capsule it is the larger scale across its axis, since the scale
// along the axis belongs to the height: with scale (2, 5, 3) a Y capsule has radius factor 3 and
// height factor 5. Other shapes take the largest of the three.
float KUtil::ColliderRadiusMultiplier(const Engine::Collider* collider) {
    if (!collider) {
        return 1.0f;
    }
    const Vector3 scale = WorldScale(*collider);
    if (const auto* capsule = dynamic_cast<const Engine::CapsuleCollider*>(collider)) {
        if (capsule->direction == 1) {
            return std::max(scale.x, scale.z);
        }
        if (capsule->direction == 2) {
            return std::max(scale.x, scale.y);
        }
        return std::max(scale.y, scale.z);
    }
    return std::max({scale.x, scale.y, scale.z});
}

// The end caps are the centres of the two end spheres, not the tips. An unscaled Y capsule of
// height 2 and radius 0.5 has them at -0.5 and 0.5 along its axis.
void KUtil::CapsuleColliderEndCaps(const Engine::CapsuleCollider* capsuleCollider, const Vector3& position,
                                   const Quaternion& rotation, Vector3& firstEndCap, Vector3& secondEndCap) {
    if (!capsuleCollider) {
        firstEndCap = position;
        secondEndCap = position;
        return;
    }
    const Vector3 direction = CapsuleColliderDirection(capsuleCollider);
    const float heightScale = CapsuleColliderHeightMultiplier(capsuleCollider);
    const float radiusScale = ColliderRadiusMultiplier(capsuleCollider);
    const float height = capsuleCollider->height;
    const float radius = capsuleCollider->radius;
    // The centre is scaled in the collider's own axes, so this has to happen before the rotation
    // below.
    const Vector3 center = Vector3::Scale(capsuleCollider->center, WorldScale(*capsuleCollider));
    firstEndCap =
        position + rotation * (center + direction * (radiusScale * radius - heightScale * height / 2.0f));
    secondEndCap =
        firstEndCap + (rotation * direction) * (heightScale * height - 2.0f * radiusScale * radius);
}

// Uses height, radius and center as given, so a caller with a scaled collider multiplies them
// beforehand. The direction must have length 1, or the caps are placed too near or too far.
void KUtil::CapsuleColliderEndCaps(float height, float radius, const Vector3& center,
                                   const Vector3& direction, const Vector3& position,
                                   const Quaternion& rotation, Vector3& firstEndCap, Vector3& secondEndCap) {
    firstEndCap = position + rotation * (center + (radius - height / 2.0f) * direction);
    secondEndCap = firstEndCap + (rotation * direction) * (height - 2.0f * radius);
}

bool KUtil::IsUnderCollider(const Engine::Transform* transform, const Engine::Collider* collider,
                            const Vector3& point) {
    // Only round shapes have a centre this test is meant for; a box or no collider answers false
    // instead of being read as one.
    if (!transform || !collider ||
        !(dynamic_cast<const Engine::SphereCollider*>(collider) ||
          dynamic_cast<const Engine::CapsuleCollider*>(collider))) {
        return false;
    }
    const Engine::Transform* colliderTransform = collider->transform();
    const Vector3 center =
        colliderTransform ? colliderTransform->TransformPoint(collider->center) : collider->center;
    // Under is judged along the up axis of the transform passed in, not the world's; the small
    // tolerance lets a point level with the centre count.
    return transform->InverseTransformDirection(point - center).y <= 0.001f;
}

// Finds the first time at which the moving spheres touch, by solving |s + v * t| = r with the
// second sphere held still. Unit spheres 10 apart, one closing at speed 1, give c = 96, b = -10
// and d = 4, so t = 8. There is no upper limit on t, which the caller compares with its own time
// span, and t is left unwritten when the result is false.
bool KUtil::SphereCollisionDetect(const Vector3& v1, const Vector3& p1, float r1, const Vector3& v2,
                                  const Vector3& p2, float r2, float& t) {
    const Vector3 s = p1 - p2;
    const float r = r1 + r2;
    const float c = Vector3::Dot(s, s) - r * r;
    if (c < 0.0f) {
        t = 0.0f;  // already overlapping
        return true;
    }
    const Vector3 v = v1 - v2;
    const float a = Vector3::Dot(v, v);
    if (a < 0.00001f) {
        return false;  // no relative motion
    }
    const float b = Vector3::Dot(v, s);
    // Spheres that just touch (c is 0) also leave here unless they are closing in.
    if (b >= 0.0f) {
        return false;  // moving apart
    }
    const float d = b * b - a * c;
    if (d < 0.0f) {
        return false;  // the paths pass each other
    }
    // The smaller root is the first contact. With b negative and c not negative the square root is
    // at most -b, so t cannot come out negative.
    t = (-b - std::sqrt(d)) / a;
    return true;
}

int KUtil::TimeToFrame(float time) {
    return TimeToFrame(time, 30.0f);
}

// At 30 frames a second 0.99 gives 29.7 and so 29, and -0.05 gives -1.5 and so -1.
int KUtil::TimeToFrame(float time, float frameRate) {
    // Truncation toward zero through the engine's saturating conversions: a float beyond the int
    // range or NaN has no int value, and a plain cast of one is undefined.
    const float frames = time * frameRate;
    return frames >= 0.0f ? Mathf::FloorToInt(frames) : Mathf::CeilToInt(frames);
}

Engine::Color KUtil::IntToColor(int c) {
    return IntToColor32(c);
}

// Red is in bits 16 to 23, green in 8 to 15, blue in 0 to 7: 0xFF8000 is (255, 128, 0). Bits above
// those are ignored and alpha is set to opaque.
Engine::Color32 KUtil::IntToColor32(int c) {
    const auto bits = static_cast<std::uint32_t>(c);
    return {static_cast<std::uint8_t>((bits >> 16) & 0xFFu), static_cast<std::uint8_t>((bits >> 8) & 0xFFu),
            static_cast<std::uint8_t>(bits & 0xFFu), 255};
}

// Alpha is dropped, so packing and unpacking a translucent colour returns it opaque.
int KUtil::ColorToInt(const Engine::Color32& c) {
    return (static_cast<int>(c.r) << 16) | (static_cast<int>(c.g) << 8) | static_cast<int>(c.b);
}

// Goes through Color32 so that both overloads share one layout.
int KUtil::ColorToInt(const Engine::Color& c) {
    return ColorToInt(Engine::Color32(c));
}

}  // namespace Oskel
