/*
 * Implements a 4x4 float transform stored column by column: element (row, column) sits at row + 4
 * * column, and the translation fills indices 12 to 14. Products, inversion and projections go
 * through glm, while inversion, determinants and the taking apart of a basis run in double and
 * narrow to float at the end. TRS composes a transform; lossyScale and rotation take it apart
 * again and must agree on which axis carries a mirroring. Projections throw on unusable arguments,
 * whereas inverse answers a singular matrix with zero.
 */
#include "platform/math/Matrix4x4.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <ostream>
#include <stdexcept>
#include <string>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_double4x4.hpp>
#include <glm/ext/matrix_float4x4.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/matrix.hpp>

namespace Engine {

namespace {

// glm's matrices are column-major too, so conversion is a straight copy.
glm::mat4 ToGlm(const Matrix4x4& m) {
    return glm::make_mat4(m.data());
}

Matrix4x4 FromGlm(const glm::mat4& g) {
    float values[16];
    std::memcpy(values, glm::value_ptr(g), sizeof values);
    return Matrix4x4(values);
}

Matrix4x4 FromGlm(const glm::dmat4& g) {
    return FromGlm(glm::mat4(g));
}

// Takes the three basis columns, skipping the bottom row (3, 7, 11) and the translation column,
// and widens them to double for the length and angle tests.
glm::dmat3 UpperLeft(const Matrix4x4& m) {
    const float* v = m.data();
    return glm::dmat3(v[0], v[1], v[2], v[4], v[5], v[6], v[8], v[9], v[10]);
}

bool AllFinite(const Matrix4x4& m) {
    for (int i = 0; i < 16; ++i) {
        if (!std::isfinite(m.data()[i])) {
            return false;
        }
    }
    return true;
}

// Runs before the range checks of the projections, because an infinite aspect or far plane would
// pass comparisons such as aspect > 0 or near < far.
void RequireFinite(const char* function, std::initializer_list<float> values) {
    for (const float value : values) {
        if (!std::isfinite(value)) {
            throw std::invalid_argument(std::string("Matrix4x4::") + function + ": arguments must be finite");
        }
    }
}

}  // namespace

Matrix4x4::Matrix4x4(const float (&columnMajor)[16]) {
    std::memcpy(m_, columnMajor, sizeof m_);
}

void Matrix4x4::CopyTo(float (&columnMajor)[16]) const {
    std::memcpy(columnMajor, m_, sizeof m_);
}

void Matrix4x4::ThrowBadElement(int row, int column) {
    throw std::out_of_range("Matrix4x4 element (" + std::to_string(row) + ", " + std::to_string(column) +
                            ") is out of range (rows and columns are 0..3)");
}

void Matrix4x4::ThrowBadIndex(int index) {
    throw std::out_of_range("Matrix4x4 index " + std::to_string(index) + " is out of range (0..15)");
}

Vector4 Matrix4x4::GetColumn(int column) const {
    const int base = CheckedIndex(0, column);
    return {m_[base], m_[base + 1], m_[base + 2], m_[base + 3]};
}

Vector4 Matrix4x4::GetRow(int row) const {
    const int base = CheckedIndex(row, 0);
    // Neighbours in a row are four floats apart, since a whole column lies between them; row 1 is
    // indices 1, 5, 9 and 13.
    return {m_[base], m_[base + 4], m_[base + 8], m_[base + 12]};
}

void Matrix4x4::SetColumn(int column, const Vector4& values) {
    const int base = CheckedIndex(0, column);
    m_[base] = values.x;
    m_[base + 1] = values.y;
    m_[base + 2] = values.z;
    m_[base + 3] = values.w;
}

void Matrix4x4::SetRow(int row, const Vector4& values) {
    const int base = CheckedIndex(row, 0);
    m_[base] = values.x;
    m_[base + 4] = values.y;
    m_[base + 8] = values.z;
    m_[base + 12] = values.w;
}

Matrix4x4 Matrix4x4::inverse() const {
    // In double: float cofactors of a transform several levels deep lose visible precision.
    const glm::dmat4 m(ToGlm(*this));
    const double det = glm::determinant(m);
    // NaN or infinite elements also end here, as they normally leave the determinant non-finite.
    if (det == 0.0 || !std::isfinite(det)) {
        return zero;
    }
    const Matrix4x4 result = FromGlm(glm::inverse(m));
    // A determinant can be non-zero in double while the inverse overflows float: a diagonal
    // element of 1e-40 inverts to 1e40, which narrows to infinity. Callers then get zero, just as
    // for a singular matrix.
    return AllFinite(result) ? result : zero;
}

Matrix4x4 Matrix4x4::transpose() const {
    return FromGlm(glm::transpose(ToGlm(*this)));
}

float Matrix4x4::determinant() const {
    return static_cast<float>(glm::determinant(glm::dmat4(ToGlm(*this))));
}

bool Matrix4x4::isIdentity() const {
    // Exact comparison, so a product that is identity only up to rounding error does not count.
    return Equals(identity);
}

// Accepts a matrix that a position, rotation and scale could have produced: finite, bottom row (0,
// 0, 0, 1), no collapsed axis and no shear. The determinant's sign is not tested, so mirrored
// transforms pass.
bool Matrix4x4::ValidTRS() const {
    if (!AllFinite(*this)) {
        return false;
    }
    constexpr float tolerance = 1e-5f;
    if (Mathf::Abs(m_[3]) > tolerance || Mathf::Abs(m_[7]) > tolerance || Mathf::Abs(m_[11]) > tolerance ||
        Mathf::Abs(m_[15] - 1.0f) > tolerance) {
        return false;
    }
    const glm::dmat3 basis = UpperLeft(*this);
    double lengths[3];
    for (int i = 0; i < 3; ++i) {
        lengths[i] = glm::length(basis[i]);
        if (!(lengths[i] > 1e-12)) {
            return false;
        }
    }
    // Shear shows as basis columns that are not perpendicular.
    for (int i = 0; i < 3; ++i) {
        for (int j = i + 1; j < 3; ++j) {
            // Scaling the limit by both lengths makes this a test of the angle alone: two columns
            // of length 100 may have a dot product of up to 1, two unit columns only 0.0001.
            if (std::abs(glm::dot(basis[i], basis[j])) > 1e-4 * lengths[i] * lengths[j]) {
                return false;
            }
        }
    }
    return true;
}

Vector3 Matrix4x4::lossyScale() const {
    const glm::dmat3 basis = UpperLeft(*this);
    // Column lengths lose the sign, and the determinant tells only that an odd number of axes is
    // flipped, not which. The flip is reported on x, so Scale(1, -1, 1) reads back as (-1, 1, 1).
    const double sign = glm::determinant(basis) < 0.0 ? -1.0 : 1.0;
    return {static_cast<float>(sign * glm::length(basis[0])), static_cast<float>(glm::length(basis[1])),
            static_cast<float>(glm::length(basis[2]))};
}

Quaternion Matrix4x4::rotation() const {
    glm::dmat3 basis = UpperLeft(*this);
    const double x = glm::length(basis[0]);
    const double y = glm::length(basis[1]);
    // A collapsed axis has no direction to normalise, so there is no rotation to recover.
    if (!(x > 1e-12) || !(y > 1e-12) || !(glm::length(basis[2]) > 1e-12)) {
        return Quaternion::identity;
    }
    // Gram-Schmidt, so a little accumulated shear still yields a proper rotation; a mirroring is
    // taken out of x, matching lossyScale.
    glm::dvec3 right = basis[0] / x;
    if (glm::determinant(basis) < 0.0) {
        // For Scale(1, -1, 1) this gives right (-1, 0, 0), up (0, -1, 0) and forward (0, 0, 1): a
        // half turn about z, which together with lossyScale's (-1, 1, 1) rebuilds the same matrix.
        right = -right;
    }
    glm::dvec3 up = basis[1] - glm::dot(basis[1], right) * right;
    const double upLength = glm::length(up);
    // Nothing is left of the second column when it is parallel to the first.
    if (!(upLength > 1e-12)) {
        return Quaternion::identity;
    }
    up /= upLength;
    // Taken from the cross product, not from the third column, so the three axes are orthonormal
    // with determinant +1, as quat_cast needs.
    const glm::dvec3 forward = glm::cross(right, up);
    const glm::dquat q = glm::normalize(glm::quat_cast(glm::dmat3(right, up, forward)));
    return {static_cast<float>(q.x), static_cast<float>(q.y), static_cast<float>(q.z),
            static_cast<float>(q.w)};
}

Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const {
    const Vector3 result = MultiplyPoint3x4(p);
    // The bottom row yields w. It is 1 for an affine matrix, so the division matters only for
    // projections; at w = 0 the point is returned undivided instead of becoming infinite or NaN.
    const float w = m_[3] * p.x + m_[7] * p.y + m_[11] * p.z + m_[15];
    if (w == 0.0f) {
        return result;
    }
    return result / w;
}

// Compares floats exactly, so a matrix holding a NaN is not even equal to itself.
bool Matrix4x4::Equals(const Matrix4x4& other) const {
    for (int i = 0; i < 16; ++i) {
        if (m_[i] != other.m_[i]) {
            return false;
        }
    }
    return true;
}

Matrix4x4 Matrix4x4::TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
    // glm's constructor takes w first. The cast does not normalise, so the rotation must already
    // be a unit quaternion or the basis comes out distorted.
    const glm::mat3 r = glm::mat3_cast(glm::quat(rotation.w, rotation.x, rotation.y, rotation.z));
    // Each rotation column is multiplied by one scale factor, which means scale acts first, then
    // rotation, then translation. Without rotation, scale (2, 3, 4) takes the point (1, 1, 1) to
    // position + (2, 3, 4).
    return Matrix4x4(Vector4(r[0][0] * scale.x, r[0][1] * scale.x, r[0][2] * scale.x, 0.0f),
                     Vector4(r[1][0] * scale.y, r[1][1] * scale.y, r[1][2] * scale.y, 0.0f),
                     Vector4(r[2][0] * scale.z, r[2][1] * scale.z, r[2][2] * scale.z, 0.0f),
                     Vector4(position, 1.0f));
}

Matrix4x4 Matrix4x4::Translate(const Vector3& offset) {
    Matrix4x4 m;
    // Only the last column is written; the others keep their default-constructed values.
    m.SetColumn(3, Vector4(offset, 1.0f));
    return m;
}

Matrix4x4 Matrix4x4::Rotate(const Quaternion& rotation) {
    return TRS(Vector3::zero, rotation, Vector3::one);
}

Matrix4x4 Matrix4x4::Scale(const Vector3& scale) {
    Matrix4x4 m;
    m.m_[0] = scale.x;
    m.m_[5] = scale.y;
    m.m_[10] = scale.z;
    return m;
}

Matrix4x4 Matrix4x4::Perspective(float fieldOfViewDegrees, float aspect, float nearPlane, float farPlane) {
    RequireFinite("Perspective", {fieldOfViewDegrees, aspect, nearPlane, farPlane});
    if (!(fieldOfViewDegrees > 0.0f && fieldOfViewDegrees < 180.0f)) {
        throw std::invalid_argument(
            "Matrix4x4::Perspective: field of view must be between 0 and 180 degrees, got " +
            std::to_string(fieldOfViewDegrees));
    }
    if (!(aspect > 0.0f)) {
        throw std::invalid_argument("Matrix4x4::Perspective: aspect ratio must be positive, got " +
                                    std::to_string(aspect));
    }
    if (!(nearPlane > 0.0f && nearPlane < farPlane)) {
        throw std::invalid_argument("Matrix4x4::Perspective: need 0 < near < far, got near " +
                                    std::to_string(nearPlane) + ", far " + std::to_string(farPlane));
    }
    // Left-handed with depth from -1 to 1: points on the near plane land at -1, those on the far
    // plane at 1. The angle is the vertical one, and aspect is width over height.
    return FromGlm(glm::perspectiveLH_NO(glm::radians(fieldOfViewDegrees), aspect, nearPlane, farPlane));
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float nearPlane,
                           float farPlane) {
    RequireFinite("Ortho", {left, right, bottom, top, nearPlane, farPlane});
    // Each pair's difference is a divisor in the projection, so equal values are refused; reversed
    // pairs are allowed and flip that axis.
    if (left == right || bottom == top || nearPlane == farPlane) {
        throw std::invalid_argument("Matrix4x4::Ortho: the view box must not be empty in any direction");
    }
    return FromGlm(glm::orthoLH_NO(left, right, bottom, top, nearPlane, farPlane));
}

// Places an object at `from`, turned towards `to`. This is not a view matrix, which would hold the
// inverse transform.
Matrix4x4 Matrix4x4::LookAt(const Vector3& from, const Vector3& to, const Vector3& up) {
    return TRS(from, Quaternion::LookRotation(to - from, up), Vector3::one);
}

// Applied to a column vector, a * b performs b first and then a, so a parent's matrix goes on the
// left.
Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    return FromGlm(ToGlm(a) * ToGlm(b));
}

Vector4 operator*(const Matrix4x4& m, const Vector4& v) {
    const glm::vec4 r = ToGlm(m) * glm::vec4(v.x, v.y, v.z, v.w);
    return {r.x, r.y, r.z, r.w};
}

bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
    for (int column = 0; column < 4; ++column) {
        if (a.GetColumn(column) != b.GetColumn(column)) {
            return false;
        }
    }
    return true;
}

std::ostream& operator<<(std::ostream& out, const Matrix4x4& m) {
    for (int row = 0; row < 4; ++row) {
        // The line break precedes every row but the first, so the output has no trailing newline.
        out << (row == 0 ? "" : "\n") << m.GetRow(row);
    }
    return out;
}

}  // namespace Engine
