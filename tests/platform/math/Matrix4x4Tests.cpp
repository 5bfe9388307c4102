/*
 * Checks the 4x4 matrix: element storage, building transforms, inverse, decomposition,
 * projections, equality and printing. The transform, inverse and decomposition tests mostly walk
 * one shared table of position, rotation and scale triples, build a matrix from each and compare
 * it with an answer reached another way, such as quaternion maths or a product of simpler
 * matrices. Values that are only stored, moved or set to small whole numbers are mostly compared
 * exactly, while computed ones get a tolerance. No test changes shared state, so they can run in
 * any order.
 */
#include <cmath>
#include <sstream>
#include <stdexcept>

#include "platform/math/Matrix4x4.h"
#include "tests/platform/math/MathTestSupport.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

using MathTest::Near;
using MathTest::SameRotation;

// One input for Matrix4x4::TRS. The fields stand in the order of its arguments, and the table
// below fills them by position, so reordering them would break its rows.
struct TrsCase {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
};

// Rows go from identity through single parts to full mixes. No scale may hold a zero: the inverse
// test divides by the smallest scale and the decomposition test expects every row to be a valid
// TRS. A matrix shows that an odd number of axes is mirrored but not which one, so a row with a
// negative y or z in place of x could read back differently from how it was written.
const TrsCase kTransforms[] = {
    {Vector3::zero, Quaternion::identity, Vector3::one},
    {Vector3(1, 2, 3), Quaternion::identity, Vector3::one},
    {Vector3::zero, Quaternion::Euler(30, 45, 60), Vector3::one},
    {Vector3(-4, 0.5f, 9), Quaternion::Euler(-10, 200, 5), Vector3(2, 3, 0.5f)},
    {Vector3(100, -250, 30), Quaternion::AngleAxis(123, Vector3(1, 1, 0)), Vector3(0.01f, 5, 1)},
    {Vector3(0, 1, 0), Quaternion::Euler(90, 0, 0), Vector3(-1, 1, 1)},  // mirrored
    {Vector3(7, 7, 7), Quaternion::Euler(0, 90, 0), Vector3(4, 4, 4)},
};

TEST(Matrix4x4Layout, ElementsAreStoredColumnMajor) {
    Matrix4x4 m = Matrix4x4::zero;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            // Each value spells its own position: 23 can only be row 2, column 3, and a mix-up of
            // row and column would show as 32.
            m(row, column) = static_cast<float>(row * 10 + column);
        }
    }
    // data() goes straight to the GPU: element (row, column) sits at column * 4 + row.
    EXPECT_EQ(m.data()[1], 10.0f);
    // Index 4 is column 1, row 0, which holds 1. Row-major storage would give 10 here.
    EXPECT_EQ(m.data()[4], 1.0f);
    // 14 is 3 * 4 + 2, so column 3, row 2. The single-index operator below must follow the same
    // order as data().
    EXPECT_EQ(m.data()[14], 23.0f);
    EXPECT_EQ(m[14], 23.0f);
    EXPECT_TRUE(m.GetRow(2).Equals({20, 21, 22, 23}));
    EXPECT_TRUE(m.GetColumn(2).Equals({2, 12, 22, 32}));

    // The row and the column cross at (0, 3). The column is written last, so that element must end
    // as 5, not -4.
    m.SetRow(0, Vector4(-1, -2, -3, -4));
    m.SetColumn(3, Vector4(5, 6, 7, 8));
    EXPECT_EQ(m(0, 0), -1.0f);
    EXPECT_EQ(m(0, 2), -3.0f);
    EXPECT_EQ(m(0, 3), 5.0f);
    EXPECT_EQ(m(2, 3), 7.0f);

    // The translation of an object transform lives in elements 12..14.
    const Matrix4x4 t = Matrix4x4::Translate(Vector3(4, 5, 6));
    // Column 3 starts at 3 * 4 = 12, so x, y and z follow each other from there.
    EXPECT_EQ(t.data()[12], 4.0f);
    EXPECT_EQ(t.data()[13], 5.0f);
    EXPECT_EQ(t.data()[14], 6.0f);
    EXPECT_TRUE(t.GetPosition().Equals({4, 5, 6}));
}

TEST(Matrix4x4Layout, FloatArrayRoundTrip) {
    float values[16];
    for (int i = 0; i < 16; ++i) {
        // Steps of 1.5 from -3 are exact in float, so the copies below can be compared without a
        // tolerance.
        values[i] = static_cast<float>(i) * 1.5f - 3.0f;
    }
    const Matrix4x4 m(values);
    // Row 3, column 1 is index 1 * 4 + 3 = 7, which holds 7.5. The constructor therefore reads the
    // array in the same column-major order that data() exposes.
    EXPECT_EQ(m(3, 1), values[7]);
    float back[16] = {};
    m.CopyTo(back);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(back[i], values[i]) << i;
    }
}

TEST(Matrix4x4Layout, BadIndicesThrow) {
    Matrix4x4 m;
    // The const reference selects the read-only operators, which are separate overloads from the
    // writable ones, so both kinds have their range check exercised.
    const Matrix4x4& constant = m;
    EXPECT_THROW(m(4, 0), std::out_of_range);
    EXPECT_THROW(m(0, -1), std::out_of_range);
    EXPECT_THROW(constant(-1, 2), std::out_of_range);
    // 16 is the first index past the end. Both ends of the range matter, as a negative int must
    // not slip through as a valid offset.
    EXPECT_THROW(m[16], std::out_of_range);
    EXPECT_THROW(constant[-1], std::out_of_range);
    EXPECT_THROW(m.GetRow(4), std::out_of_range);
    EXPECT_THROW(m.GetColumn(-1), std::out_of_range);
    EXPECT_THROW(m.SetRow(7, Vector4::zero), std::out_of_range);
    EXPECT_THROW(m.SetColumn(4, Vector4::zero), std::out_of_range);
}

TEST(Matrix4x4Transform, DefaultIsIdentity) {
    // SingularMatricesGiveZero also depends on this default, since it starts from a default matrix
    // and edits one row.
    EXPECT_TRUE(Matrix4x4().Equals(Matrix4x4::identity));
    EXPECT_TRUE(Matrix4x4().isIdentity());
    EXPECT_FALSE(Matrix4x4::zero.isIdentity());
    EXPECT_EQ(Matrix4x4::identity(2, 2), 1.0f);
    EXPECT_EQ(Matrix4x4::identity(2, 1), 0.0f);
}

// The expected point comes from quaternion and vector operations alone, so a mistake inside the
// matrix code can't cancel itself out. Four ways of applying the matrix are then held against it.
TEST(Matrix4x4Transform, TrsAgreesWithQuaternionRotation) {
    const Vector3 points[] = {Vector3::zero, Vector3(1, 0, 0), Vector3(0.5f, -2, 3), Vector3(-7, 4, 1)};
    for (const TrsCase& c : kTransforms) {
        SCOPED_TRACE(testing::Message() << "TRS " << c.position << " " << c.rotation << " " << c.scale);
        const Matrix4x4 m = Matrix4x4::TRS(c.position, c.rotation, c.scale);
        for (const Vector3& p : points) {
            SCOPED_TRACE(p);
            // Scale first, then rotate, then translate.
            const Vector3 expected = c.position + c.rotation * Vector3::Scale(c.scale, p);
            // Float error grows with the size of the result. Near position (100, -250, 30), about
            // 271 long, this allows roughly 0.0027; the added 1 keeps the tolerance above zero
            // when the result is the origin.
            const float tolerance = 1e-5f * (1.0f + expected.magnitude());
            EXPECT_PRED_FORMAT3(Near, m.MultiplyPoint3x4(p), expected, tolerance);
            EXPECT_PRED_FORMAT3(Near, m.MultiplyPoint(p), expected, tolerance);
            // A vector is a direction with length, so it takes the rotation and scale but not the
            // position.
            EXPECT_PRED_FORMAT3(Near, m.MultiplyVector(p), c.rotation * Vector3::Scale(c.scale, p),
                                tolerance);
            // A w of 1 is what brings the translation column into the product; with w = 0 this
            // would match MultiplyVector instead.
            EXPECT_PRED_FORMAT3(Near, static_cast<Vector3>(m * Vector4(p, 1.0f)), expected, tolerance);
        }
        EXPECT_PRED_FORMAT3(Near, Matrix4x4::Rotate(c.rotation).MultiplyVector(points[2]),
                            c.rotation * points[2], 1e-5f);
    }
}

TEST(Matrix4x4Transform, TranslateRotateScaleComposeToTrs) {
    for (const TrsCase& c : kTransforms) {
        SCOPED_TRACE(testing::Message() << "TRS " << c.position << " " << c.rotation << " " << c.scale);
        // The rightmost factor acts on a point first, so this order scales, rotates and then
        // translates. Putting Scale on the left would also scale the position and could shear the
        // rotated axes.
        const Matrix4x4 composed =
            Matrix4x4::Translate(c.position) * Matrix4x4::Rotate(c.rotation) * Matrix4x4::Scale(c.scale);
        EXPECT_PRED_FORMAT3(Near, composed, Matrix4x4::TRS(c.position, c.rotation, c.scale), 1e-4f);
    }
}

TEST(Matrix4x4Transform, ProductAppliesTheRightOperandFirst) {
    const Matrix4x4 a = Matrix4x4::TRS(Vector3(1, 2, 3), Quaternion::Euler(0, 90, 0), Vector3::one);
    const Matrix4x4 b = Matrix4x4::TRS(Vector3(0, 0, 5), Quaternion::Euler(45, 0, 0), Vector3(2, 2, 2));
    const Vector3 p(1, -1, 2);
    // The point goes through b and then a. This is how a parent matrix times a child matrix
    // carries a child's point into the parent's space.
    EXPECT_PRED_FORMAT3(Near, (a * b).MultiplyPoint3x4(p), a.MultiplyPoint3x4(b.MultiplyPoint3x4(p)), 1e-4f);
    // The positions alone already differ: a carries b's (0, 0, 5) to x = 6, while b carries a's
    // (1, 2, 3) to x = 2.
    EXPECT_FALSE((a * b) == (b * a));
    // Multiplying by 1 and adding zeros loses nothing, so the tolerance is zero.
    EXPECT_PRED_FORMAT3(Near, a * Matrix4x4::identity, a, 0.0f);
}

TEST(Matrix4x4Inverse, TrsTimesInverseIsIdentity) {
    for (const TrsCase& c : kTransforms) {
        SCOPED_TRACE(testing::Message() << "TRS " << c.position << " " << c.rotation << " " << c.scale);
        const Matrix4x4 m = Matrix4x4::TRS(c.position, c.rotation, c.scale);
        const Matrix4x4 inverse = m.inverse();
        // Float rounding grows with the translation and with how thin the scale makes the matrix.
        const float smallestScale =
            Mathf::Min(Mathf::Abs(c.scale.x), Mathf::Min(Mathf::Abs(c.scale.y), Mathf::Abs(c.scale.z)));
        // For scale 0.01 at a distance of about 271 this comes to about 0.027, against about
        // 0.000011 for the identity row. The absolute values above keep a mirrored scale of -1
        // from making the tolerance negative.
        const float tolerance = 1e-5f + 1e-6f * (1.0f + c.position.magnitude()) / smallestScale;
        // Both orders are tried, so the result has to work as a left and as a right inverse.
        EXPECT_PRED_FORMAT3(Near, m * inverse, Matrix4x4::identity, tolerance);
        EXPECT_PRED_FORMAT3(Near, inverse * m, Matrix4x4::identity, tolerance);
        // Inverting twice carries the first inverse's error into the second, where the translation
        // magnifies it again, hence the extra factor.
        EXPECT_PRED_FORMAT3(Near, Matrix4x4::Inverse(inverse), m,
                            tolerance * (1.0f + c.position.magnitude()));
        const Vector3 p(3, -1, 2);
        EXPECT_PRED_FORMAT3(Near, inverse.MultiplyPoint3x4(m.MultiplyPoint3x4(p)), p, tolerance * 10.0f);
    }
}

TEST(Matrix4x4Inverse, SingularMatricesGiveZero) {
    // A zero scale flattens space along x and can't be undone. The answer is the zero matrix, not
    // an exception or infinities, so callers can test for it.
    EXPECT_TRUE(Matrix4x4::Scale(Vector3(0, 1, 1)).inverse().Equals(Matrix4x4::zero));
    EXPECT_TRUE(Matrix4x4::zero.inverse().Equals(Matrix4x4::zero));
    Matrix4x4 repeatedRow;
    // Copying row 0 of the identity over row 1 makes two rows equal and the determinant 0,
    // although no row is empty.
    repeatedRow.SetRow(1, repeatedRow.GetRow(0));
    EXPECT_TRUE(repeatedRow.inverse().Equals(Matrix4x4::zero));
}

TEST(Matrix4x4Inverse, DeterminantAndTranspose) {
    for (const TrsCase& c : kTransforms) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale);
        const Matrix4x4 m = Matrix4x4::TRS(c.position, c.rotation, c.scale);
        // Rotation and translation leave volume alone, so only the scale counts: (2, 3, 0.5) gives
        // 3 and the mirrored row gives -1. The tolerance takes the absolute value because of that
        // negative product.
        EXPECT_NEAR(m.determinant(), c.scale.x * c.scale.y * c.scale.z,
                    1e-4f * Mathf::Abs(c.scale.x * c.scale.y * c.scale.z) + 1e-6f);
        EXPECT_TRUE(m.transpose().transpose().Equals(m));
        // m(3, 0) is 0 in a TRS matrix while m(0, 3) is the x position, so a transpose that did
        // nothing would fail on the rows with a non-zero x.
        EXPECT_EQ(m.transpose()(0, 3), m(3, 0));
        EXPECT_EQ(Matrix4x4::Transpose(m)(1, 2), m(2, 1));
    }
    // A rotation's inverse is its transpose.
    const Matrix4x4 r = Matrix4x4::Rotate(Quaternion::Euler(10, 20, 30));
    EXPECT_PRED_FORMAT3(Near, r.inverse(), r.transpose(), 1e-6f);
}

TEST(Matrix4x4Decompose, TrsPartsComeBack) {
    for (const TrsCase& c : kTransforms) {
        SCOPED_TRACE(testing::Message() << "TRS " << c.position << " " << c.rotation << " " << c.scale);
        const Matrix4x4 m = Matrix4x4::TRS(c.position, c.rotation, c.scale);
        EXPECT_TRUE(m.ValidTRS());
        // The position is read back exactly because nothing is mixed into the translation column.
        EXPECT_TRUE(m.GetPosition().Equals(c.position));
        // The mirrored row must give back (-1, 1, 1), so the sign of a mirror is reported on x.
        // Scale and rotation have to agree on that choice, or the rebuilt matrix below would
        // differ.
        EXPECT_PRED_FORMAT3(Near, m.lossyScale(), c.scale, 1e-5f);
        EXPECT_PRED_FORMAT3(SameRotation, m.rotation(), c.rotation, 1e-3f);
        // Whatever the reading, putting it back together gives the same matrix.
        EXPECT_PRED_FORMAT3(Near, Matrix4x4::TRS(m.GetPosition(), m.rotation(), m.lossyScale()), m, 1e-4f);
    }
}

TEST(Matrix4x4Decompose, ValidTrsRejectsShearZeroScaleAndProjections) {
    // A parent with non-uniform scale and a rotated child make a sheared product.
    const Matrix4x4 sheared =
        Matrix4x4::Scale(Vector3(1, 3, 1)) * Matrix4x4::Rotate(Quaternion::Euler(0, 0, 45));
    // The 45-degree axes become about (0.71, 2.12, 0) and (-0.71, 2.12, 0). Their dot product is
    // 4, not 0, so no rotation with a per-axis scale can describe them.
    EXPECT_FALSE(sheared.ValidTRS());
    // With y scaled to zero the direction of that axis is lost, so the rotation can't be recovered
    // in full.
    EXPECT_FALSE(Matrix4x4::Scale(Vector3(1, 0, 1)).ValidTRS());
    EXPECT_FALSE(Matrix4x4::Perspective(60, 1.5f, 0.1f, 100).ValidTRS());
    EXPECT_FALSE(Matrix4x4::zero.ValidTRS());
    // Asking for the rotation of such a matrix is still allowed and gives a usable value, not NaN.
    EXPECT_TRUE(Matrix4x4::zero.rotation().Equals(Quaternion::identity));
}

TEST(Matrix4x4Projection, PerspectiveMapsTheFrustumToClipSpace) {
    const float fov = 60.0f;
    const float aspect = 16.0f / 9.0f;
    const float nearPlane = 0.3f;
    const float farPlane = 1000.0f;
    const Matrix4x4 p = Matrix4x4::Perspective(fov, aspect, nearPlane, farPlane);
    // The field of view is the full vertical angle, so half of it gives the frustum's half height
    // at depth 1, about 0.577 for 60 degrees. The width follows from the aspect.
    const float halfHeight = std::tan(fov * 0.5f * Mathf::Deg2Rad);

    // The camera looks down +z; depth runs from -1 at the near plane to +1 at the far plane.
    EXPECT_PRED_FORMAT3(Near, p.MultiplyPoint(Vector3(0, 0, nearPlane)), Vector3(0, 0, -1), 1e-5f);
    EXPECT_PRED_FORMAT3(Near, p.MultiplyPoint(Vector3(0, 0, farPlane)), Vector3(0, 0, 1), 1e-4f);
    // The frustum's edges land on the clip square's edges at any depth.
    for (const float depth : {nearPlane, 5.0f, 500.0f}) {
        SCOPED_TRACE(depth);
        // At depth 5 this is about (5.13, 2.89, 5). The aspect cancels in x, and the divide by w =
        // 5 brings both x and y to 1.
        const Vector3 topRight(depth * halfHeight * aspect, depth * halfHeight, depth);
        const Vector3 clip = p.MultiplyPoint(topRight);
        EXPECT_NEAR(clip.x, 1.0f, 1e-5f);
        EXPECT_NEAR(clip.y, 1.0f, 1e-5f);
    }
    // w carries the view depth for the divide.
    EXPECT_NEAR((p * Vector4(0, 0, 7, 1)).w, 7.0f, 1e-6f);
    // Behind the camera: still a defined result; w = 0 returns the point undivided.
    EXPECT_TRUE(std::isfinite(p.MultiplyPoint(Vector3(0, 0, 0)).z));
}

TEST(Matrix4x4Projection, OrthoMapsTheBoxToClipSpace) {
    // The arguments run left, right, bottom, top, near, far. The first two checks send the box's
    // opposite corners to opposite corners of clip space.
    const Matrix4x4 o = Matrix4x4::Ortho(-4, 4, -3, 3, 0.5f, 50);
    EXPECT_PRED_FORMAT3(Near, o.MultiplyPoint(Vector3(-4, -3, 0.5f)), Vector3(-1, -1, -1), 1e-5f);
    EXPECT_PRED_FORMAT3(Near, o.MultiplyPoint(Vector3(4, 3, 50)), Vector3(1, 1, 1), 1e-5f);
    // 25.25 lies halfway between 0.5 and 50 and lands on 0, because orthographic depth is linear,
    // unlike perspective depth.
    EXPECT_PRED_FORMAT3(Near, o.MultiplyPoint(Vector3(0, 0, 25.25f)), Vector3(0, 0, 0), 1e-5f);
}

TEST(Matrix4x4Projection, InvalidParametersAreRejected) {
    // Every ordered comparison with NaN is false, so a test such as fov <= 0 alone would let it
    // through.
    const float nan = std::nanf("");
    struct Case {
        float fov;
        float aspect;
        float nearPlane;
        float farPlane;
    };
    // Together the rows state the rule: fov strictly between 0 and 180, aspect and near above 0,
    // far beyond near, and no NaN or infinite far plane. The values 0, 180 and near equal to far
    // show that the limits themselves are refused.
    const Case bad[] = {{0, 1, 0.1f, 10},
                        {180, 1, 0.1f, 10},
                        {-30, 1, 0.1f, 10},
                        {60, 0, 0.1f, 10},
                        {60, -1, 0.1f, 10},
                        {60, 1, 0, 10},
                        {60, 1, -1, 10},
                        {60, 1, 10, 10},
                        {60, 1, 10, 5},
                        {nan, 1, 0.1f, 10},
                        {60, 1, 0.1f, Mathf::Infinity}};
    for (const Case& c : bad) {
        SCOPED_TRACE(testing::Message()
                     << c.fov << ", " << c.aspect << ", " << c.nearPlane << ", " << c.farPlane);
        EXPECT_THROW(Matrix4x4::Perspective(c.fov, c.aspect, c.nearPlane, c.farPlane), std::invalid_argument);
    }
    // Equal left and right, then bottom and top, then near and far: each would divide by a zero
    // extent.
    EXPECT_THROW(Matrix4x4::Ortho(1, 1, 0, 1, 0, 1), std::invalid_argument);
    EXPECT_THROW(Matrix4x4::Ortho(0, 1, 2, 2, 0, 1), std::invalid_argument);
    EXPECT_THROW(Matrix4x4::Ortho(0, 1, 0, 1, 3, 3), std::invalid_argument);
    EXPECT_THROW(Matrix4x4::Ortho(0, nan, 0, 1, 0, 1), std::invalid_argument);
}

TEST(Matrix4x4Projection, LookAtPlacesAnObjectFacingItsTarget) {
    const Vector3 from(1, 5, -10);
    const Vector3 to(4, 1, 2);
    // The offset to the target is (3, -4, 12), which is 13 long. Forward must therefore map to
    // that offset over 13, and the inverse must put the target at (0, 0, 13).
    const Matrix4x4 m = Matrix4x4::LookAt(from, to);
    EXPECT_PRED_FORMAT3(Near, m.MultiplyPoint3x4(Vector3::zero), from, 1e-5f);
    EXPECT_PRED_FORMAT3(Near, m.MultiplyVector(Vector3::forward), (to - from).normalized(), 1e-5f);
    // As a view matrix (its inverse) the target sits straight ahead on +z.
    EXPECT_PRED_FORMAT3(Near, m.inverse().MultiplyPoint3x4(to), Vector3(0, 0, Vector3::Distance(from, to)),
                        1e-4f);
    // The camera's right stays level.
    EXPECT_NEAR(m.MultiplyVector(Vector3::right).y, 0.0f, 1e-6f);
}

TEST(Matrix4x4Equality, TolerantOperatorAndPrinting) {
    Matrix4x4 m = Matrix4x4::TRS(Vector3(1, 2, 3), Quaternion::Euler(0, 30, 0), Vector3::one);
    Matrix4x4 nudged = m;
    // Near 1 a float can change by about 1e-7, so this nudge really alters the stored element. The
    // == operator overlooks it and Equals does not.
    nudged(0, 3) += 1e-6f;
    EXPECT_TRUE(m == nudged);
    EXPECT_FALSE(m.Equals(nudged));
    nudged(0, 3) += 1e-3f;
    EXPECT_TRUE(m != nudged);

    std::ostringstream out;
    out << Matrix4x4::Translate(Vector3(1, 2, 3));
    // Text runs row by row although storage runs by column, so the translation ends the first
    // three lines. No line break follows the last row.
    EXPECT_EQ(out.str(), "(1, 0, 0, 1)\n(0, 1, 0, 2)\n(0, 0, 1, 3)\n(0, 0, 0, 1)");
}

}  // namespace
}  // namespace Engine
