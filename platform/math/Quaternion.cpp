#include "platform/math/Quaternion.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <string>

#include <glm/ext/quaternion_common.hpp>
#include <glm/ext/quaternion_double.hpp>
#include <glm/ext/quaternion_geometric.hpp>
#include <glm/ext/quaternion_trigonometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/reflect/Reflect.h"

namespace Engine {

namespace {

// The conversions run in double: the inputs are float, but the trigonometry and the matrix
// round trips would otherwise lose enough bits to show in read-back Euler angles.
glm::dquat ToGlm(const Quaternion& q) {
    return glm::dquat(q.w, q.x, q.y, q.z);
}

glm::dvec3 ToGlm(const Vector3& v) {
    return glm::dvec3(v.x, v.y, v.z);
}

Quaternion FromGlm(const glm::dquat& q) {
    return {static_cast<float>(q.x), static_cast<float>(q.y), static_cast<float>(q.z),
            static_cast<float>(q.w)};
}

constexpr double kDeg2Rad = 3.14159265358979323846 / 180.0;
constexpr double kRad2Deg = 180.0 / 3.14159265358979323846;

// Unit copy, or the identity for a quaternion too small to carry a direction.
glm::dquat UnitOrIdentity(const glm::dquat& q) {
    const double length = glm::length(q);
    if (!(length > 1e-12)) {
        return glm::dquat(1.0, 0.0, 0.0, 0.0);
    }
    return q / length;
}

glm::dquat AxisRotation(double degrees, const glm::dvec3& unitAxis) {
    // Reducing modulo 720 keeps the quaternion itself, not just the rotation, and keeps the sine
    // accurate for large angles.
    return glm::angleAxis(std::fmod(degrees, 720.0) * kDeg2Rad, unitAxis);
}

// A read-back angle in [0, 360). Values a hair below zero would round to 360.0f; they are 0.
float NormalizedDegrees(double degrees) {
    double wrapped = std::fmod(degrees, 360.0);
    if (wrapped < 0.0) {
        wrapped += 360.0;
    }
    const float result = static_cast<float>(wrapped + 0.0);  // + 0.0 turns -0 into +0
    return result >= 360.0f ? 0.0f : result;
}

glm::dquat Slerp(const glm::dquat& a, const glm::dquat& b, double t) {
    // glm's slerp takes the shorter arc and falls back to a linear blend when the two are nearly
    // equal; that blend is not unit length, hence the normalisation.
    return UnitOrIdentity(glm::slerp(UnitOrIdentity(a), UnitOrIdentity(b), t));
}

glm::dquat NLerp(glm::dquat a, glm::dquat b, double t) {
    if (glm::dot(a, b) < 0.0) {
        b = -b;
    }
    return UnitOrIdentity(a * (1.0 - t) + b * t);
}

// Any unit vector perpendicular to `v` (unit).
glm::dvec3 Perpendicular(const glm::dvec3& v) {
    const glm::dvec3 other = std::abs(v.x) < 0.9 ? glm::dvec3(1.0, 0.0, 0.0) : glm::dvec3(0.0, 1.0, 0.0);
    return glm::normalize(glm::cross(v, other));
}

glm::dquat FromTo(const glm::dvec3& from, const glm::dvec3& to) {
    const double fromLength = glm::length(from);
    const double toLength = glm::length(to);
    if (!(fromLength > 1e-12) || !(toLength > 1e-12)) {
        return glm::dquat(1.0, 0.0, 0.0, 0.0);
    }
    const glm::dvec3 f = from / fromLength;
    const glm::dvec3 t = to / toLength;
    const double cosine = glm::dot(f, t);
    if (cosine < -1.0 + 1e-12) {
        const glm::dvec3 axis = Perpendicular(f);
        return glm::dquat(0.0, axis.x, axis.y, axis.z);
    }
    // The half-way construction: (1 + cos, f x t) normalised is the rotation by the full angle.
    const glm::dvec3 axis = glm::cross(f, t);
    return UnitOrIdentity(glm::dquat(1.0 + cosine, axis.x, axis.y, axis.z));
}

}  // namespace

void Quaternion::ThrowBadIndex(int index) {
    throw std::out_of_range("Quaternion index " + std::to_string(index) + " is out of range (0..3)");
}

Vector3 Quaternion::eulerAngles() const {
    const glm::dquat q = UnitOrIdentity(ToGlm(*this));
    // Rotation matrix entries (row, column) of R = Ry * Rx * Rz, the Euler order. Row 1, column 2
    // is -sin(pitch); the others give yaw and roll as long as cos(pitch) is not ~0.
    const double m02 = 2.0 * (q.x * q.z + q.w * q.y);
    const double m22 = 1.0 - 2.0 * (q.x * q.x + q.y * q.y);
    const double m10 = 2.0 * (q.x * q.y + q.w * q.z);
    const double m11 = 1.0 - 2.0 * (q.x * q.x + q.z * q.z);
    const double m12 = 2.0 * (q.y * q.z - q.w * q.x);
    const double m00 = 1.0 - 2.0 * (q.y * q.y + q.z * q.z);
    const double m20 = 2.0 * (q.x * q.z - q.w * q.y);

    const double sinPitch = std::clamp(-m12, -1.0, 1.0);
    const double pitch = std::asin(sinPitch);
    double yaw = 0.0;
    double roll = 0.0;
    if (std::abs(sinPitch) < 1.0 - 1e-9) {
        yaw = std::atan2(m02, m22);
        roll = std::atan2(m10, m11);
    } else {
        // Gimbal lock: yaw and roll turn about the same axis, only their sum (or difference) is
        // defined. Give it all to yaw, which is what a camera or pawn facing expects.
        yaw = std::atan2(-m20, m00);
    }
    return {NormalizedDegrees(pitch * kRad2Deg), NormalizedDegrees(yaw * kRad2Deg),
            NormalizedDegrees(roll * kRad2Deg)};
}

Quaternion Quaternion::normalized() const {
    const glm::dquat q = ToGlm(*this);
    // Dividing a float quaternion that is unit to within rounding by its length moves its last
    // bits anyway, differently each time; such a quaternion is kept as it is.
    if (std::abs(glm::length(q) - 1.0) <= 4.0 * std::numeric_limits<float>::epsilon()) {
        return *this;
    }
    return FromGlm(UnitOrIdentity(q));
}

void Quaternion::ToAngleAxis(float& angleDegrees, Vector3& axis) const {
    const glm::dquat q = UnitOrIdentity(ToGlm(*this));
    const double halfSine = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    if (halfSine < 1e-12) {
        angleDegrees = 0.0f;
        axis = Vector3::right;
        return;
    }
    // atan2 rather than acos(w): accurate for small angles too.
    angleDegrees = static_cast<float>(2.0 * std::atan2(halfSine, q.w) * kRad2Deg);
    axis = Vector3(static_cast<float>(q.x / halfSine), static_cast<float>(q.y / halfSine),
                   static_cast<float>(q.z / halfSine));
}

Quaternion Quaternion::AngleAxis(float degrees, const Vector3& axis) {
    const glm::dvec3 a = ToGlm(axis);
    const double length = glm::length(a);
    if (!(length > 1e-12)) {
        return identity;
    }
    return FromGlm(AxisRotation(degrees, a / length));
}

Quaternion Quaternion::Euler(float xDegrees, float yDegrees, float zDegrees) {
    const glm::dquat yaw = AxisRotation(yDegrees, glm::dvec3(0.0, 1.0, 0.0));
    const glm::dquat pitch = AxisRotation(xDegrees, glm::dvec3(1.0, 0.0, 0.0));
    const glm::dquat roll = AxisRotation(zDegrees, glm::dvec3(0.0, 0.0, 1.0));
    return FromGlm(yaw * pitch * roll);
}

Quaternion Quaternion::Inverse(const Quaternion& q) {
    const float sqrLength = Dot(q, q);
    if (sqrLength == 0.0f) {
        return {0.0f, 0.0f, 0.0f, 0.0f};
    }
    return {-q.x / sqrLength, -q.y / sqrLength, -q.z / sqrLength, q.w / sqrLength};
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    // The angle of the relative rotation, via atan2 so that small angles do not vanish in acos.
    const glm::dquat relative = glm::conjugate(UnitOrIdentity(ToGlm(a))) * UnitOrIdentity(ToGlm(b));
    const double halfSine =
        std::sqrt(relative.x * relative.x + relative.y * relative.y + relative.z * relative.z);
    return static_cast<float>(2.0 * std::atan2(halfSine, std::abs(relative.w)) * kRad2Deg);
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return FromGlm(Engine::Slerp(ToGlm(a), ToGlm(b), Mathf::Clamp01(t)));
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    return FromGlm(Engine::Slerp(ToGlm(a), ToGlm(b), t));
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
    return FromGlm(NLerp(ToGlm(a), ToGlm(b), Mathf::Clamp01(t)));
}

Quaternion Quaternion::LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    return FromGlm(NLerp(ToGlm(a), ToGlm(b), t));
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
    const glm::dvec3 f = ToGlm(forward);
    const double forwardLength = glm::length(f);
    if (!(forwardLength > 1e-12)) {
        return identity;
    }
    const glm::dvec3 unitForward = f / forwardLength;
    // Left-handed basis: right = up x forward, true up = forward x right.
    const glm::dvec3 right = glm::cross(ToGlm(up), unitForward);
    const double rightLength = glm::length(right);
    if (!(rightLength > 1e-9 * std::max(1.0, glm::length(ToGlm(up))))) {
        // No plane to keep `up` in (parallel or zero up): pitch or turn straight there instead.
        return FromGlm(FromTo(glm::dvec3(0.0, 0.0, 1.0), unitForward));
    }
    const glm::dvec3 unitRight = right / rightLength;
    const glm::dvec3 trueUp = glm::cross(unitForward, unitRight);
    // Columns are the images of the local axes x, y, z.
    const glm::dmat3 basis(unitRight, trueUp, unitForward);
    return FromGlm(UnitOrIdentity(glm::quat_cast(basis)));
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
    return FromGlm(FromTo(ToGlm(from), ToGlm(to)));
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) {
    const float angle = Angle(from, to);
    if (angle == 0.0f) {
        return to;
    }
    return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegreesDelta / angle));
}

std::ostream& operator<<(std::ostream& out, const Quaternion& q) {
    return out << '(' << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ')';
}

}  // namespace Engine

ENGINE_REFLECT_DEFINE(Engine::Quaternion);
