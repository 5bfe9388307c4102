/*
 * Holds the geometric helpers to worked numbers: angles, distances, directions, rigid transforms,
 * frame and colour conversions, the vector and matrix extensions, and the functions that read
 * colliders. The pure functions are tested from tables or single calls, the collider functions
 * mostly on scene objects that a fixture builds in its own runtime. Angles are degrees in KUtil
 * and in the vector rotations, but radians in GetRotationAngle and the matrix functions. Two
 * matrix layouts occur side by side: Rotation serves column vectors, while the axis rotations,
 * Translation and GetLoc follow the row-vector layout with the position in row 3.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "framework/util/KUtil.h"
#include "framework/util/MatrixExtensions.h"
#include "framework/util/VectorExtensions.h"
#include "platform/log/ScopedLogCapture.h"
#include "platform/math/Mathf.h"
#include "platform/math/Random.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

#include <gtest/gtest.h>

namespace Oskel {
namespace {

using Engine::Matrix4x4;
using Engine::Quaternion;
using Engine::Vector2;
using Engine::Vector3;

// Serves as an input, as a start value that fails any comparison if it is not overwritten, and as
// a marker in a table of matrices.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(KUtilGeometry, TheEdgeCasesOfTheAngleAndDistanceHelpers) {
    struct Row {
        const char* what;
        float value;
        float expected;
    };
    // The segment form of DistanceToLine is signed and measured along the segment: the point (3,
    // 5, 0) projects to 3 from the nearer end, and its offset of 5 plays no part; 12 on a segment
    // of 10 gives -2. The ray form is the perpendicular distance, sqrt(3^2 + 4^2) = 5.
    // RestrictInnerAngle and RestrictAngle add or take 360 once, so 800 ends at 440, and inputs
    // more than a turn out stay out of range.
    const std::vector<Row> rows = {
        {"segment distance: projection 3 inside the nearer end",
         KUtil::DistanceToLine({0, 0, 0}, {10, 0, 0}, {3, 5, 0}), 3.0f},
        {"segment distance: 2 beyond the far end", KUtil::DistanceToLine({0, 0, 0}, {10, 0, 0}, {12, 0, 0}),
         -2.0f},
        {"line distance from a ray", KUtil::DistanceToLine(Engine::Ray({0, 0, 0}, {2, 0, 0}), {5, 3, 4}),
         5.0f},
        {"ground distance ignores height", KUtil::DistanceXZ({1, 5, 1}, {4, -3, 5}), 5.0f},
        {"ground distance squared", KUtil::DistanceXZSquare({1, 5, 1}, {4, -3, 5}), 25.0f},
        {"2-D distance", KUtil::Distance2d({0, 0}, {3, 4}), 5.0f},
        {"RestrictInnerAngle(190)", KUtil::RestrictInnerAngle(190.0f), -170.0f},
        {"RestrictInnerAngle(-540): one step only", KUtil::RestrictInnerAngle(-540.0f), -180.0f},
        {"RestrictAngle(-400)", KUtil::RestrictAngle(-400.0f), -40.0f},
        {"RestrictAngle(800): one step only", KUtil::RestrictAngle(800.0f), 440.0f},
        {"ClampAngle(370, 0, 90)", KUtil::ClampAngle(370.0f, 0.0f, 90.0f), 10.0f},
        {"ClampAngle(200, 0, 90)", KUtil::ClampAngle(200.0f, 0.0f, 90.0f), 90.0f},
        {"window across 180: -175 becomes 185, inside [150, 190]",
         KUtil::RestrictAngleBetween(170.0f, -175.0f, -20.0f, 20.0f), 185.0f},
        {"window: below its low end", KUtil::RestrictAngleBetween(0.0f, -50.0f, -20.0f, 20.0f), -20.0f},
        {"window: above its high end", KUtil::RestrictAngleBetween(0.0f, 30.0f, -20.0f, 20.0f), 20.0f},
        {"angle between axes", KUtil::Angle({1, 0, 0}, {0, 1, 0}), 90.0f},
        {"angle to +x", KUtil::Angle(Vector3(-1, 0, 0)), 180.0f},
        {"angle with a vanishing product of lengths", KUtil::Angle({1e-8f, 0, 0}, {0, 1e-8f, 0}), 0.0f},
        {"angle of a short vector whose product of lengths still counts",
         KUtil::Angle({1e-9f, 0, 0}, {0, 1, 0}), 90.0f},
        {"Angle360: up onto left is a roll of +90", KUtil::Angle360({0, 0, 0}, {-1, 0, 0}), 90.0f},
        {"Angle360: up onto right is 270, not -90", KUtil::Angle360({1, 1, 1}, {2, 1, 1}), 270.0f},
    };
    // The helpers have already run while the table was built; the loop only compares. The
    // tolerance is in degrees for the angle rows.
    for (const Row& row : rows) {
        EXPECT_NEAR(row.value, row.expected, 2e-4f) << row.what;
    }
    // Points this close together give the zero vector, not a unit vector made out of rounding
    // noise.
    EXPECT_TRUE(KUtil::MakeDirection({0, 0, 0}, {0, 0, 0.000001f}, true).Equals(Vector3::zero));
    EXPECT_TRUE(KUtil::MakeDirection({1, 1, 1}, {1, 3, 1}, false).Equals({0, 2, 0}));
    // The difference (3, 5, 4) loses its y before it is normalised, so (3, 0, 4) / 5 comes out at
    // full unit length.
    EXPECT_EQ(KUtil::MakeDirectionXZ({1, 2, 3}, {4, 7, 7}, true), Vector3(0.6f, 0, 0.8f));
    EXPECT_TRUE(KUtil::MakeDirectionXZ({3, 9, 4}, false).Equals({3, 0, 4}));
    // Despite its name Pow gives the cross product here: x cross y is z.
    EXPECT_TRUE(VectorExtensions::Pow({1, 0, 0}, {0, 1, 0}).Equals({0, 0, 1}));
    EXPECT_EQ(KUtil::TimeToFrame(0.999f), 29);
}

TEST(KUtilGeometry, DirectionsFromAnglesAndBack) {
    // Yaw +90 turns forward to the right, pitch +90 turns it down.
    EXPECT_EQ(KUtil::AngleToDirection(90.0f), Vector3(1, 0, 0));
    // The second argument is the pitch, and positive looks down. With yaw 180 and pitch -45 below,
    // the direction therefore points up and backward.
    EXPECT_EQ(KUtil::AngleToDirection(0.0f, 90.0f), Vector3(0, -1, 0));
    EXPECT_EQ(KUtil::AngleToDirection(180.0f, -45.0f), Vector3(0, std::sqrt(0.5f), -std::sqrt(0.5f)));
    // VectorToEuler is not the inverse of AngleToDirection: x is the yaw, counted from 0 up to
    // 360, so left is 270 and not -90, while y is the angle from straight up. A level vector thus
    // has 90, straight up 0, and (0, -3, 3) has 90 + 45 = 135.
    struct Row {
        Vector3 position;
        Vector2 yawPitch;
    };
    const std::vector<Row> rows = {
        {{5, 0, 0}, {90, 90}}, {{-2, 0, 0}, {270, 90}}, {{0, 0, -1}, {180, 90}},
        {{0, 3, 0}, {0, 0}},   {{0, -3, 3}, {0, 135}},
    };
    for (const Row& row : rows) {
        const Vector2 angles = KUtil::VectorToEuler(row.position);
        EXPECT_NEAR(angles.x, row.yawPitch.x, 1e-3f) << row.position;
        EXPECT_NEAR(angles.y, row.yawPitch.y, 1e-3f) << row.position;
    }
}

TEST(KUtilGeometry, GetMaxSkipsOnePositionAndIgnoresValuesAtOrBelowZero) {
    int index = -1;
    const std::vector<int> ints = {3, 9, 5};
    // The third argument is the position to skip: without the 9 at position 1 the largest is 5 at
    // position 2. Passing -1 matches no position and so skips nothing.
    EXPECT_EQ(KUtil::GetMax(ints, index, 1), 5);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(KUtil::GetMax(ints, index, -1), 9);
    EXPECT_EQ(index, 1);
    const std::vector<float> nonPositive = {-1.0f, 0.0f, -3.0f};
    index = -1;
    // The search starts from 0 and takes only larger values, so a list without a positive one
    // returns 0 and sets index to 0. That index does not mean element 0 was chosen; here it is
    // even the skipped one.
    EXPECT_EQ(KUtil::GetMax(nonPositive, index, 0), 0.0f);
    EXPECT_EQ(index, 0);
}

TEST(KUtilGeometry, RigidTransformsAndMatrices) {
    const Quaternion yaw90 = Quaternion::Euler(0, 90, 0);
    // The arguments are position, rotation, then point. The yaw turns (0, 0, 2) into (2, 0, 0) and
    // the position adds 1. The inverse has to take the position off first and then turn back.
    EXPECT_EQ(KUtil::TransformPoint({1, 0, 0}, yaw90, {0, 0, 2}), Vector3(3, 0, 0));
    EXPECT_EQ(KUtil::InverseTransformPoint({1, 0, 0}, yaw90, {3, 0, 0}), Vector3(0, 0, 2));
    EXPECT_EQ(KUtil::TransformDirection({0, 0, 1}, yaw90), Vector3(1, 0, 0));
    EXPECT_EQ(KUtil::InverseTransformDirection({1, 0, 0}, yaw90), Vector3(0, 0, 1));
    const Quaternion pitch30 = Quaternion::Euler(30, 0, 0);
    // The parent's rotation comes first in the product: a pitch of 30 inside a yaw of 90 equals
    // Euler(30, 90, 0). With the order swapped, the pitch would act about the world's x axis.
    EXPECT_EQ(KUtil::TransformQuaternion(yaw90, pitch30), Quaternion::Euler(30, 90, 0));
    EXPECT_EQ(KUtil::InverseTransformQuaternion(yaw90, Quaternion::Euler(30, 90, 0)), pitch30);

    const Quaternion turned = Quaternion::Euler(20, 130, -15);
    // The scale of 2 is there to show that it does not disturb the rotation read back from the
    // matrix.
    const Matrix4x4 placed = Matrix4x4::TRS({4, 5, 6}, turned, {2, 2, 2});
    EXPECT_EQ(KUtil::QuaternionFromMatrix(placed), turned);
    EXPECT_TRUE(KUtil::PositionFromMatrix(placed).Equals({4, 5, 6}));
    // A difference of 1e-6 between components is tolerated, one of 1e-4 is not.
    EXPECT_TRUE(KUtil::IsUniform({1, 1, 1.000001f}));
    EXPECT_FALSE(KUtil::IsUniform({1, 1, 1.0001f}));
    EXPECT_FALSE(KUtil::IsUniform({1, 2, 1}));
}

TEST(KUtilGeometry, MovingSpheres) {
    struct Row {
        const char* what;
        Vector3 v1, p1;
        float r1;
        Vector3 v2, p2;
        float r2;
        bool touch;
        float t;  // -1: left as it was
    };
    // The time is the gap between the surfaces over the closing speed: centres 10 apart with radii
    // of 1 and 1 leave 8, which takes 8 at speed 1 and 4 at speed 2. In the passing row the
    // centres come no nearer than 5, more than the radii's sum of 2. Spheres that already overlap
    // or touch while approaching give 0.
    const std::vector<Row> rows = {
        {"overlapping", {0, 0, 0}, {0, 0, 0}, 1, {0, 0, 0}, {1.5f, 0, 0}, 1, true, 0},
        {"at rest and apart", {0, 0, 0}, {0, 0, 0}, 1, {0, 0, 0}, {5, 0, 0}, 1, false, -1},
        {"moving the same way: no relative motion",
         {1, 0, 0},
         {0, 0, 0},
         1,
         {1, 0, 0},
         {5, 0, 0},
         1,
         false,
         -1},
        {"moving apart", {-1, 0, 0}, {0, 0, 0}, 1, {1, 0, 0}, {5, 0, 0}, 1, false, -1},
        {"approaching: the gap of 8 closes at speed 1",
         {1, 0, 0},
         {0, 0, 0},
         1,
         {0, 0, 0},
         {10, 0, 0},
         1,
         true,
         8},
        {"approaching each other at speed 2: 4", {1, 0, 0}, {0, 0, 0}, 1, {-1, 0, 0}, {10, 0, 0}, 1, true, 4},
        {"approaching but passing by", {1, 0, 0}, {0, 0, 0}, 1, {0, 0, 0}, {10, 5, 0}, 1, false, -1},
        {"touching and approaching: contact at once",
         {1, 0, 0},
         {0, 0, 0},
         1,
         {0, 0, 0},
         {2, 0, 0},
         1,
         true,
         0},
    };
    for (const Row& row : rows) {
        // The function leaves t alone when there is no contact, so -1 has to survive; callers must
        // look at the returned flag before using t.
        float t = -1.0f;
        EXPECT_EQ(KUtil::SphereCollisionDetect(row.v1, row.p1, row.r1, row.v2, row.p2, row.r2, t), row.touch)
            << row.what;
        EXPECT_FLOAT_EQ(t, row.t) << row.what;
    }
}

TEST(KUtilFrames, FramesAtThirtyAndTruncationThatSaturates) {
    EXPECT_EQ(KUtil::FrameToTime(45), 1.5f);
    EXPECT_EQ(KUtil::FrameToTime(10, 20.0f), 0.5f);
    struct Row {
        float time;
        int frames;
    };
    // Truncation goes toward zero: -0.999 * 30 = -29.97 becomes -29, not -30. Converting a float
    // beyond the range of int is undefined in C++, so the large rows must be limited before the
    // conversion, and NaN, which has no nearest limit, becomes 0.
    const std::vector<Row> rows = {
        {0.999f, 29},
        {-0.999f, -29},
        {1.0f, 30},
        {1e10f, std::numeric_limits<int>::max()},
        {-1e10f, std::numeric_limits<int>::min()},
        {std::numeric_limits<float>::infinity(), std::numeric_limits<int>::max()},
        {kNaN, 0},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(KUtil::TimeToFrame(row.time), row.frames) << row.time;
    }
    EXPECT_EQ(KUtil::TimeToFrame(2.0f, 24.0f), 48);
    EXPECT_EQ(KUtil::TimeToFrame(1.0f, kNaN), 0);
    // The first two arguments are the first and last frame, and both ends belong to the range.
    EXPECT_TRUE(KUtil::InRangeFrame(1, 5, 5));
    EXPECT_TRUE(KUtil::InRangeFrame(1, 5, 1));
    EXPECT_FALSE(KUtil::InRangeFrame(1, 5, 6));
}

TEST(KUtilColours, PackingIsZeroXRRGGBBBothWays) {
    // Red sits in the highest of the three bytes. The integer carries no alpha, so the colour
    // comes out fully opaque.
    const Engine::Color32 packed = KUtil::IntToColor32(0x336699);
    EXPECT_EQ(packed, Engine::Color32(0x33, 0x66, 0x99, 255));
    const Engine::Color colour = KUtil::IntToColor(0x336699);
    EXPECT_FLOAT_EQ(colour.r, 0x33 / 255.0f);
    EXPECT_FLOAT_EQ(colour.g, 0x66 / 255.0f);
    EXPECT_FLOAT_EQ(colour.b, 0x99 / 255.0f);
    EXPECT_EQ(colour.a, 1.0f);
    // The cast makes this a negative int on the usual two's complement, so neither the top byte
    // nor the sign may leak into red.
    EXPECT_EQ(KUtil::IntToColor32(static_cast<int>(0xFF123456u)), Engine::Color32(0x12, 0x34, 0x56, 255))
        << "bits above the three channels are not a channel";
    // 0x010203 has a different value in each channel and the pure colours light one at a time, so
    // swapped channels would show. On the float route a byte is divided by 255 and has to return
    // to the same byte.
    for (int c : {0x000000, 0xFFFFFF, 0x336699, 0x010203, 0xFF0000, 0x00FF00, 0x0000FF}) {
        EXPECT_EQ(KUtil::ColorToInt(KUtil::IntToColor32(c)), c);
        EXPECT_EQ(KUtil::ColorToInt(KUtil::IntToColor(c)), c);
    }
    EXPECT_EQ(KUtil::ColorToInt(Engine::Color32(1, 2, 3, 4)), 0x010203) << "alpha is left out";
    EXPECT_EQ(KUtil::ColorToInt(Engine::Color(1.5f, 0.0f, -1.0f, 1.0f)), 0xFF0000) << "channels are clamped";
}

TEST(VectorExtensionsTest, RotationsLengthsAndThePitchAndYawOfADirection) {
    // A positive angle turns forward to the right about y, forward down about x, and up to the
    // left about z.
    EXPECT_EQ(VectorExtensions::RotateY({0, 0, 1}, 90.0f), Vector3(1, 0, 0));
    EXPECT_EQ(VectorExtensions::RotateX({0, 0, 1}, 90.0f), Vector3(0, -1, 0));
    EXPECT_EQ(VectorExtensions::RotateZ({0, 1, 0}, 90.0f), Vector3(-1, 0, 0));
    EXPECT_EQ(VectorExtensions::ToQuaternion({0, 90, 0}) * Vector3::forward, Vector3(1, 0, 0));
    EXPECT_FLOAT_EQ(VectorExtensions::Distance({1, 2, 3}, {4, 6, 3}), 5.0f);
    EXPECT_FLOAT_EQ(VectorExtensions::GetLens({3, 4, 12}), 13.0f);

    const float pi = KUtil::PI;
    struct Row {
        Vector3 v;
        float pitch, yaw;  // radians
    };
    // A positive pitch looks down, so (0, -1, 1) has pi / 4. The yaw runs to both sides of
    // forward: back and to the left is -135 degrees, or -3 pi / 4, not 225. The table's directions
    // are unit vectors, as the function is given throughout this test.
    const std::vector<Row> rows = {
        {{0, 0, 1}, 0, 0},
        {{1, 0, 0}, 0, pi / 2},
        // Up and to the right: the pitch is the 45 degrees up from the horizontal, not 135.
        {Vector3(1, 1, 0).normalized(), -pi / 4, pi / 2},
        {Vector3(0, -1, 1).normalized(), pi / 4, 0},
        {Vector3(-1, 0, -1).normalized(), 0, -3 * pi / 4},
    };
    for (const Row& row : rows) {
        // Starting from NaN makes the comparisons fail if either output is left unset.
        float pitch = kNaN;
        float yaw = kNaN;
        VectorExtensions::GetRotationAngle(row.v, pitch, yaw);
        // acos near 1 has only about 4e-4 of resolution in single precision.
        EXPECT_NEAR(pitch, row.pitch, 1e-3f) << row.v;
        EXPECT_NEAR(yaw, row.yaw, 1e-5f) << row.v;
    }
    // For any unit direction the two angles turn forward back onto it.
    Engine::Random::InitState(5);
    for (int i = 0; i < 50; ++i) {
        const Vector3 v = Engine::Random::onUnitSphere();
        float pitch = 0;
        float yaw = 0;
        VectorExtensions::GetRotationAngle(v, pitch, yaw);
        // The angles are radians and Euler takes degrees, hence the factors. With a roll of 0,
        // pitch and yaw alone have to reach the direction.
        const Vector3 back =
            Quaternion::Euler(pitch * Engine::Mathf::Rad2Deg, yaw * Engine::Mathf::Rad2Deg, 0) *
            Vector3::forward;
        EXPECT_LT((back - v).magnitude(), 1e-4f) << v;
    }
}

TEST(MatrixExtensionsTest, RotationIsLaidOutForColumnVectors) {
    const std::vector<Vector3> axes = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 2, 3}, {-2, 0.5f, 1}};
    const std::vector<float> angles = {0.3f, -1.2f, KUtil::PI / 2, 2.5f};
    const std::vector<Vector3> points = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {3, -4, 5}};
    for (const Vector3& axis : axes) {
        for (float angle : angles) {
            Matrix4x4 m = Matrix4x4::zero;
            m(0, 3) = 7;  // every element is written: nothing of the old matrix stays
            m(3, 1) = 7;
            // The axis is passed at four times its length to show that its length does not matter.
            // Rotation takes radians, AngleAxis below takes degrees.
            MatrixExtensions::Rotation(m, axis * 4.0f, angle);
            const Quaternion q = Quaternion::AngleAxis(angle * Engine::Mathf::Rad2Deg, axis);
            for (const Vector3& p : points) {
                EXPECT_EQ(m.MultiplyPoint3x4(p), q * p)
                    << "axis " << axis << " angle " << angle << " point " << p;
            }
            // The bottom row must be that of an affine matrix, (0, 0, 0, 1), replacing the 7
            // placed in it above.
            EXPECT_TRUE(m.GetRow(3).x == 0 && m.GetRow(3).y == 0 && m.GetRow(3).z == 0 && m.GetRow(3).w == 1);
        }
    }
}

TEST(MatrixExtensionsTest, AxisRotationsWriteTheirFourElementsForRowVectors) {
    const float theta = KUtil::PI / 6;
    const float c = std::sqrt(3.0f) / 2;  // cos 30 degrees
    const float s = 0.5f;
    struct Element {
        int row, column;
        float value;
    };
    struct Row {
        const char* what;
        void (*apply)(Matrix4x4&, float);
        std::vector<Element> written;
        // NaN stands for the identity's elements, 1 on the diagonal and 0 elsewhere; any other
        // number is expected as it is.
        float untouched;  // what every other element holds afterwards
    };
    // With 30 degrees c is about 0.866 and s is 0.5. The minus sign sits below the diagonal for x
    // and z but above it for y, which is the same turning sense about the three axes.
    const std::vector<Row> rows = {
        {"XRotation", MatrixExtensions::XRotation, {{1, 1, c}, {2, 1, -s}, {1, 2, s}, {2, 2, c}}, 9.0f},
        {"ZRotation", MatrixExtensions::ZRotation, {{0, 0, c}, {1, 0, -s}, {0, 1, s}, {1, 1, c}}, 9.0f},
        // Only the y form starts from the identity.
        {"YRotation", MatrixExtensions::YRotation, {{0, 0, c}, {0, 2, -s}, {2, 0, s}, {2, 2, c}}, kNaN},
    };
    for (const Row& row : rows) {
        Matrix4x4 m;
        for (int i = 0; i < 16; ++i) {
            // 9 cannot be a sine or cosine, so an element that was not written is easy to tell.
            // The x and z forms leave twelve of these behind, so a caller wanting a plain rotation
            // must start them from the identity.
            m[i] = 9.0f;
        }
        row.apply(m, theta);
        for (int r = 0; r < 4; ++r) {
            for (int col = 0; col < 4; ++col) {
                // The background value comes first and the written elements replace it. For the y
                // form, (1, 1) is not listed and stays 1, while (0, 2) becomes -0.5; for the x
                // form, (0, 0) stays 9.
                float expected = std::isnan(row.untouched) ? (r == col ? 1.0f : 0.0f) : row.untouched;
                for (const Element& e : row.written) {
                    if (e.row == r && e.column == col) {
                        expected = e.value;
                    }
                }
                EXPECT_NEAR(m(r, col), expected, 1e-6f) << row.what << " (" << r << ", " << col << ")";
            }
        }
    }
    // On the identity each is the transpose of the column-vector rotation about its axis.
    const std::vector<std::pair<void (*)(Matrix4x4&, float), Vector3>> axes = {
        {MatrixExtensions::XRotation, {1, 0, 0}},
        {MatrixExtensions::YRotation, {0, 1, 0}},
        {MatrixExtensions::ZRotation, {0, 0, 1}}};
    for (const auto& [apply, axis] : axes) {
        // Starting from the identity is required for the x and z forms, which write just four
        // elements; Rotation below fills the whole matrix itself.
        Matrix4x4 rowLayout = Matrix4x4::identity;
        apply(rowLayout, 0.7f);
        Matrix4x4 columnLayout;
        MatrixExtensions::Rotation(columnLayout, axis, 0.7f);
        EXPECT_EQ(rowLayout, columnLayout.transpose()) << axis;
    }
}

TEST(MatrixExtensionsTest, TranslationSitsInRowThreeAndMakeIdentKeepsIt) {
    // Starting from zero shows that Translation sets the corner element (3, 3) itself.
    Matrix4x4 m = Matrix4x4::zero;
    MatrixExtensions::Translation(m, {1.5f, -2, 3});
    EXPECT_TRUE(MatrixExtensions::GetLoc(m).Equals({1.5f, -2, 3}));
    EXPECT_EQ(m.GetColumn(3).x, 0.0f) << "not in column 3";
    EXPECT_EQ(m(3, 3), 1.0f);
    // Puts a sine and cosine into rows 1 and 2, so that MakeIdent has something to clear there;
    // element (0, 0) is still 0 and has to become 1.
    MatrixExtensions::XRotation(m, 1.0f);
    MatrixExtensions::MakeIdent(m);
    EXPECT_TRUE(MatrixExtensions::GetLoc(m).Equals({1.5f, -2, 3})) << "row 3 is left as it was";
    for (int r = 0; r < 3; ++r) {
        for (int col = 0; col < 4; ++col) {
            EXPECT_EQ(m(r, col), r == col ? 1.0f : 0.0f) << r << ", " << col;
        }
    }
}

/// Colliders on scene objects of a runtime of their own.
class KUtilColliderTest : public ::testing::Test {
protected:
    // Builds a new object with a single requested component, placed in the world and scaled. The
    // result is a plain pointer for use within the test; the tests do not delete it.
    template <class T>
    T* Make(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
        Engine::SceneObject* object = Engine::SceneObject::Create("Collider");
        object->transform()->SetPositionAndRotation(position, rotation);
        object->transform()->SetLocalScale(scale);
        return object->AddComponent<T>();
    }

    // Members are destroyed in reverse order, so the capture is set up before the runtime and
    // outlives it; whatever the runtime logs while it starts or ends falls within the capture's
    // lifetime.
    Engine::ScopedLogCapture log_;
    Engine::Runtime runtime_;
};

TEST_F(KUtilColliderTest, CapsuleAxesAndScaleMultipliers) {
    struct Row {
        int direction;
        Vector3 axis;
        float height, radius;  // multipliers under the scale (2, 3, 4)
    };
    // The height follows the scale along the capsule's axis and the radius the larger of the other
    // two: along y under (2, 3, 4) that is 3 and max(2, 4) = 4, along z it is 4 and max(2, 3) = 3.
    // A direction outside 0 to 2 is read as x.
    const std::vector<Row> rows = {
        {0, {1, 0, 0}, 2, 4}, {1, {0, 1, 0}, 3, 4}, {2, {0, 0, 1}, 4, 3}, {7, {1, 0, 0}, 2, 4}};
    for (const Row& row : rows) {
        auto* capsule = Make<Engine::CapsuleCollider>({0, 0, 0}, Quaternion::identity, {2, 3, 4});
        capsule->direction = row.direction;
        EXPECT_TRUE(KUtil::CapsuleColliderDirection(capsule).Equals(row.axis)) << row.direction;
        EXPECT_EQ(KUtil::CapsuleColliderHeightMultiplier(capsule), row.height) << row.direction;
        EXPECT_EQ(KUtil::ColliderRadiusMultiplier(capsule), row.radius) << row.direction;
    }
    auto* sphere = Make<Engine::SphereCollider>({0, 0, 0}, Quaternion::identity, {2, 5, 4});
    // A sphere has no axis, so the largest of the three scales counts, here that of y.
    EXPECT_EQ(KUtil::ColliderRadiusMultiplier(sphere), 5.0f);
}

TEST_F(KUtilColliderTest, EndCapsAreTheCentresOfTheHemispheres) {
    // A capsule 4 high, radius 1, centred at y = 1: it spans y = -1 to 3, its caps' centres sit at 0 and 2;
    // doubled in scale it spans -2 to 6 and they sit at 0 and 4.
    for (float scale : {1.0f, 2.0f}) {
        auto* capsule = Make<Engine::CapsuleCollider>({0, 0, 0}, Quaternion::identity, {scale, scale, scale});
        capsule->height = 4;
        capsule->radius = 1;
        capsule->center = {0, 1, 0};
        Vector3 first;
        Vector3 second;
        // The position and rotation passed in are used instead of the object's own, which sits at
        // the origin; the scale still comes from the object. Doubled, the centre is at y = 2 and
        // the caps lie 8 / 2 - 2 = 2 to either side, at 0 and 4.
        KUtil::CapsuleColliderEndCaps(capsule, {10, 0, 0}, Quaternion::identity, first, second);
        EXPECT_EQ(first, Vector3(10, 0, 0)) << scale;
        EXPECT_EQ(second, Vector3(10, 2 * scale, 0)) << scale;
    }
    Vector3 first;
    Vector3 second;
    // Rolled +90 the capsule's up points left.
    KUtil::CapsuleColliderEndCaps(4, 1, {0, 1, 0}, {0, 1, 0}, {5, 0, 0}, Quaternion::Euler(0, 0, 90), first,
                                  second);
    // The centre (0, 1, 0) turns into (-1, 0, 0), and the caps lie 4 / 2 - 1 = 1 to either side,
    // at 0 and -2; adding the position 5 gives 5 and 3. The end against the axis comes first, the
    // one along it second.
    EXPECT_EQ(first, Vector3(5, 0, 0));
    EXPECT_EQ(second, Vector3(3, 0, 0));
}

TEST_F(KUtilColliderTest, UnderAColliderIsJudgedOnlyForRoundShapes) {
    auto* sphere = Make<Engine::SphereCollider>({0, 5, 0}, Quaternion::identity, {1, 1, 1});
    auto* capsule = Make<Engine::CapsuleCollider>({0, 5, 0}, Quaternion::identity, {1, 1, 1});
    capsule->center = {0, 1, 0};
    auto* box = Make<Engine::BoxCollider>({0, 5, 0}, Quaternion::identity, {1, 1, 1});
    const Engine::Transform* upright = sphere->transform();
    // This sphere is made only for its transform, which is turned half a circle about z so that
    // its up points down.
    const Engine::Transform* upsideDown =
        Make<Engine::SphereCollider>({0, 0, 0}, Quaternion::Euler(0, 0, 180), {1, 1, 1})->transform();
    struct Row {
        const char* what;
        const Engine::Transform* transform;
        const Engine::Collider* collider;
        Vector3 point;
        bool under;
    };
    // Only the height along the transform's up axis counts: the point 3 to the side is still
    // under, and 0.0005 above the centre is within the tolerance. The capsule's centre is at 5 + 1
    // = 6, between the tested 5.5 and 6.5. Upside down, the heights 6 and 5 read as -6 and -5, so
    // the higher point is the one under.
    const std::vector<Row> rows = {
        {"below the sphere's centre", upright, sphere, {0, 4, 0}, true},
        {"level with it within the tolerance", upright, sphere, {3, 5.0005f, 0}, true},
        {"above it", upright, sphere, {0, 6, 0}, false},
        {"the capsule's centre is carried to world space", upright, capsule, {0, 5.5f, 0}, true},
        {"above the capsule's centre", upright, capsule, {0, 6.5f, 0}, false},
        {"judged in the axes of an upside-down transform", upsideDown, sphere, {0, 6, 0}, true},
        {"a box has no round centre: false", upright, box, {0, 0, 0}, false},
        {"no collider: false", upright, nullptr, {0, 0, 0}, false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(KUtil::IsUnderCollider(row.transform, row.collider, row.point), row.under) << row.what;
    }
}

TEST_F(KUtilColliderTest, InFrontFollowsTheViewsForwardAxis) {
    // The view stands at x = 1 and its yaw of 90 makes it look along +x.
    const Engine::Transform* view =
        Make<Engine::SphereCollider>({1, 0, 0}, Quaternion::Euler(0, 90, 0), {1, 1, 1})->transform();
    EXPECT_TRUE(KUtil::InFront(view, {2, 0, 0}));
    // Seen from the view this point is at (-1, 0, 5), whose part along +x is -1, so it lies behind
    // despite being far off to the side. A missing view below counts as not in front.
    EXPECT_FALSE(KUtil::InFront(view, {0, 0, 5}));
    EXPECT_FALSE(KUtil::InFront(nullptr, {2, 0, 0}));
}

TEST_F(KUtilColliderTest, RandomPointsOfABoxLieInsideItInWorldSpace) {
    auto* box = Make<Engine::BoxCollider>({10, 0, 0}, Quaternion::Euler(0, 45, 0), {2, 1, 1});
    box->center = {0, 1, 0};
    box->size = {2, 4, 6};
    Engine::Random::InitState(17);
    // Starting from the infinities lets the first point set both bounds.
    Vector3 lowest = Vector3::positiveInfinity;
    Vector3 highest = Vector3::negativeInfinity;
    for (int i = 0; i < 500; ++i) {
        // The function returns a world point. Carrying it back removes position, rotation and
        // scale, so the limits below are those of the box's own size and the scale of 2 along x
        // does not appear in them; 0.0001 allows for rounding on the way.
        const Vector3 local = box->transform()->InverseTransformPoint(KUtil::RandomRange(box));
        lowest = Vector3::Min(lowest, local);
        highest = Vector3::Max(highest, local);
    }
    // Local extents: centre (0, 1, 0) plus or minus half the size (1, 2, 3), and the draws fill them.
    EXPECT_GE(lowest.x, -1.0001f);
    EXPECT_LE(highest.x, 1.0001f);
    EXPECT_GE(lowest.y, -1.0001f);
    EXPECT_LE(highest.y, 3.0001f);
    EXPECT_GE(lowest.z, -3.0001f);
    EXPECT_LE(highest.z, 3.0001f);
    // Each of these outer strips is a twentieth of its side, so 500 even draws all but surely
    // reach both; points drawn too near the centre would fail here.
    EXPECT_LT(lowest.x, -0.9f);
    EXPECT_GT(highest.z, 2.7f);
    // The cast gives the null pointer a type, which picks the box form among the RandomRange
    // overloads; without a box the result is the zero vector.
    EXPECT_TRUE(KUtil::RandomRange(static_cast<const Engine::BoxCollider*>(nullptr)).Equals(Vector3::zero));
}

}  // namespace
}  // namespace Oskel
