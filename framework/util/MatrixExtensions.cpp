/*
 * Fills matrices in place and reads a translation back from row 3. The three single-axis rotations
 * share WritePlaneRotation, which overwrites four elements and does not multiply, so calling one
 * after another does not compose them. XRotation and ZRotation need a matrix whose other elements
 * are already set, for instance to the identity.
 */
#include "framework/util/MatrixExtensions.h"

#include <cmath>

namespace Oskel {

using Engine::Matrix4x4;
using Engine::Vector3;
using Engine::Vector4;

namespace {

// The rotation in the plane of axes a and b laid out for row vectors: (a,a) = c, (a,b) = s,
// (b,a) = -s, (b,b) = c. Nothing else is touched.
void WritePlaneRotation(Matrix4x4& p, int a, int b, float theta) {
    const float c = std::cos(theta);
    const float s = std::sin(theta);
    p(a, a) = c;
    p(a, b) = s;
    p(b, a) = -s;
    p(b, b) = c;
}

}  // namespace

void MatrixExtensions::Rotation(Matrix4x4& p, const Vector3& vecDir, float angle) {
    const Vector3 axis = vecDir.normalized();
    const float x = axis.x;
    const float y = axis.y;
    const float z = axis.z;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float k = 1.0f - c;
    // Axis-angle formula for a unit axis. For +z and a quarter turn, c = 0, s = 1 and k = 1, so
    // row 0 is (0, -1, 0) and row 1 is (1, 0, 0): M * (1, 0, 0) gives (0, 1, 0).
    p.SetRow(0, Vector4(c + x * x * k, x * y * k - z * s, x * z * k + y * s, 0.0f));
    p.SetRow(1, Vector4(x * y * k + z * s, c + y * y * k, y * z * k - x * s, 0.0f));
    p.SetRow(2, Vector4(x * z * k - y * s, y * z * k + x * s, c + z * z * k, 0.0f));
    p.SetRow(3, Vector4(0.0f, 0.0f, 0.0f, 1.0f));
}

void MatrixExtensions::Translation(Matrix4x4& p, const Vector3& loc) {
    p = Matrix4x4::identity;
    p.SetRow(3, Vector4(loc.x, loc.y, loc.z, 1.0f));
}

void MatrixExtensions::MakeIdent(Matrix4x4& p) {
    p.SetRow(0, Vector4(1.0f, 0.0f, 0.0f, 0.0f));
    p.SetRow(1, Vector4(0.0f, 1.0f, 0.0f, 0.0f));
    p.SetRow(2, Vector4(0.0f, 0.0f, 1.0f, 0.0f));
}

Vector3 MatrixExtensions::GetLoc(const Matrix4x4& p) {
    return {p(3, 0), p(3, 1), p(3, 2)};
}

void MatrixExtensions::XRotation(Matrix4x4& p, float theta) {
    WritePlaneRotation(p, 1, 2, theta);
}

void MatrixExtensions::YRotation(Matrix4x4& p, float theta) {
    p = Matrix4x4::identity;
    // The axes go in as 2, 0 to keep the cyclic order x, y, z; swapping them would reverse the
    // turn.
    WritePlaneRotation(p, 2, 0, theta);
}

void MatrixExtensions::ZRotation(Matrix4x4& p, float theta) {
    WritePlaneRotation(p, 0, 1, theta);
}

void MatrixExtensions::GetRotationRadian(const Matrix4x4& /*p*/, const Vector3& /*vRotationAngle*/) {}

}  // namespace Oskel
