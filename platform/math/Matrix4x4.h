#pragma once

#include <iosfwd>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/math/Vector4.h"

namespace Engine {

/// A 4x4 transform for column vectors (`M * v`), stored column-major like OpenGL expects, so
/// `data()` can go to glUniformMatrix4fv with transpose = GL_FALSE. Default-constructed it is the
/// identity.
///
/// Projections follow the engine's left-handed view space: the camera looks down +z, and clip
/// space is OpenGL's, with depth -1 at the near plane and +1 at the far plane.
class Matrix4x4 {
public:
    constexpr Matrix4x4() : m_{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1} {}
    constexpr Matrix4x4(const Vector4& column0, const Vector4& column1, const Vector4& column2,
                        const Vector4& column3)
        : m_{column0.x, column0.y, column0.z, column0.w, column1.x, column1.y, column1.z, column1.w,
             column2.x, column2.y, column2.z, column2.w, column3.x, column3.y, column3.z, column3.w} {}
    /// From 16 floats in column-major order (the renderer's and glm's layout).
    explicit Matrix4x4(const float (&columnMajor)[16]);
    /// Writes the 16 floats in column-major order.
    void CopyTo(float (&columnMajor)[16]) const;
    /// The 16 floats in column-major order.
    const float* data() const { return m_; }

    static const Matrix4x4 identity;
    static const Matrix4x4 zero;

    /// Element at `row`, `column` (0..3 each); throws std::out_of_range otherwise.
    float operator()(int row, int column) const { return m_[CheckedIndex(row, column)]; }
    float& operator()(int row, int column) { return m_[CheckedIndex(row, column)]; }
    /// Element by column-major index 0..15; throws std::out_of_range otherwise.
    float operator[](int index) const { return m_[CheckedIndex(index)]; }
    float& operator[](int index) { return m_[CheckedIndex(index)]; }

    Vector4 GetColumn(int column) const;
    Vector4 GetRow(int row) const;
    void SetColumn(int column, const Vector4& values);
    void SetRow(int row, const Vector4& values);
    /// The translation part (column 3).
    Vector3 GetPosition() const { return {m_[12], m_[13], m_[14]}; }

    /// The inverse; a singular matrix gives `zero`, which no valid transform is.
    Matrix4x4 inverse() const;
    Matrix4x4 transpose() const;
    float determinant() const;
    bool isIdentity() const;
    /// True for an affine matrix without shear or zero scale, i.e. one that TRS could have made.
    bool ValidTRS() const;
    /// The scale of a TRS matrix: the lengths of the basis columns. A mirroring shows as a
    /// negative x.
    Vector3 lossyScale() const;
    /// The rotation of a TRS matrix (scale removed; see `lossyScale` for mirroring).
    Quaternion rotation() const;

    /// Transforms a point with the projective divide (for projection matrices). When w comes out
    /// 0 the point has no finite image and x, y, z are returned undivided.
    Vector3 MultiplyPoint(const Vector3& p) const;
    /// Transforms a point by an affine matrix (no divide; the fast path for object transforms).
    constexpr Vector3 MultiplyPoint3x4(const Vector3& p) const {
        return {m_[0] * p.x + m_[4] * p.y + m_[8] * p.z + m_[12],
                m_[1] * p.x + m_[5] * p.y + m_[9] * p.z + m_[13],
                m_[2] * p.x + m_[6] * p.y + m_[10] * p.z + m_[14]};
    }
    /// Transforms a direction: rotation and scale, no translation.
    constexpr Vector3 MultiplyVector(const Vector3& v) const {
        return {m_[0] * v.x + m_[4] * v.y + m_[8] * v.z, m_[1] * v.x + m_[5] * v.y + m_[9] * v.z,
                m_[2] * v.x + m_[6] * v.y + m_[10] * v.z};
    }

    /// Exact element-wise equality; `==` uses the vectors' tolerance column by column.
    bool Equals(const Matrix4x4& other) const;

    /// Translation, then rotation, then scale applied to a point: T * R * S.
    static Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);
    static Matrix4x4 Translate(const Vector3& offset);
    static Matrix4x4 Rotate(const Quaternion& rotation);
    static Matrix4x4 Scale(const Vector3& scale);
    static Matrix4x4 Inverse(const Matrix4x4& m) { return m.inverse(); }
    static Matrix4x4 Transpose(const Matrix4x4& m) { return m.transpose(); }
    /// Perspective projection; `fieldOfViewDegrees` is vertical. Throws std::invalid_argument
    /// unless 0 < fov < 180, aspect > 0 and 0 < near < far (all finite).
    static Matrix4x4 Perspective(float fieldOfViewDegrees, float aspect, float nearPlane, float farPlane);
    /// Orthographic projection of the box [left, right] x [bottom, top] x [near, far]. Throws
    /// std::invalid_argument if an extent is empty or a value is not finite.
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float nearPlane, float farPlane);
    /// The transform of an object at `from` whose forward looks at `to` with its up near `up`
    /// (object to world). Its inverse is a camera's view matrix.
    static Matrix4x4 LookAt(const Vector3& from, const Vector3& to, const Vector3& up = Vector3::up);

private:
    static int CheckedIndex(int row, int column) {
        if (row < 0 || row > 3 || column < 0 || column > 3) {
            ThrowBadElement(row, column);
        }
        return column * 4 + row;
    }
    static int CheckedIndex(int index) {
        if (index < 0 || index > 15) {
            ThrowBadIndex(index);
        }
        return index;
    }
    [[noreturn]] static void ThrowBadElement(int row, int column);
    [[noreturn]] static void ThrowBadIndex(int index);

    float m_[16];
};

inline constexpr Matrix4x4 Matrix4x4::identity{};
inline constexpr Matrix4x4 Matrix4x4::zero{Vector4::zero, Vector4::zero, Vector4::zero, Vector4::zero};

/// Matrix product: `(a * b) * v == a * (b * v)`.
Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
Vector4 operator*(const Matrix4x4& m, const Vector4& v);
bool operator==(const Matrix4x4& a, const Matrix4x4& b);
inline bool operator!=(const Matrix4x4& a, const Matrix4x4& b) {
    return !(a == b);
}

/// Prints the four rows, one per line.
std::ostream& operator<<(std::ostream& out, const Matrix4x4& m);

}  // namespace Engine
