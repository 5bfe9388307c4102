/*
 * Covers the 2D vector: constants, arithmetic, angles and motion helpers. Results that floats
 * represent exactly are compared with Equals, while those that pass through a square root or
 * division use Near with a tolerance. Angles are in degrees and positive counter-clockwise.
 */
#include <sstream>
#include <stdexcept>

#include "platform/math/Vector2.h"
#include "tests/platform/math/MathTestSupport.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

using MathTest::Near;

TEST(Vector2Basics, ConstantsEqualityAndIndex) {
    EXPECT_TRUE(Vector2::up.Equals({0, 1}));
    EXPECT_TRUE(Vector2::right.Equals({1, 0}));
    EXPECT_TRUE(Vector2::left.Equals(-Vector2::right));
    EXPECT_TRUE(Vector2::down.Equals(-Vector2::up));
    // The == operator forgives a difference of about 1e-6 but not 1e-3, while Equals compares the
    // components exactly.
    EXPECT_TRUE(Vector2(1, 2) == Vector2(1.000001f, 2));
    EXPECT_FALSE(Vector2(1, 2).Equals(Vector2(1.000001f, 2)));
    EXPECT_TRUE(Vector2(1, 2) != Vector2(1.001f, 2));

    Vector2 v(7, 8);
    v[0] = 1.0f;
    EXPECT_EQ(v[0], 1.0f);
    EXPECT_EQ(v[1], 8.0f);
    EXPECT_THROW(v[2], std::out_of_range);
    EXPECT_THROW(v[-1], std::out_of_range);
}

TEST(Vector2Basics, ArithmeticAndLength) {
    // (4, 6) doubled is (8, 12), less (2, 2) is (6, 10).
    Vector2 v = (Vector2(1, 2) + Vector2(3, 4)) * 2.0f - Vector2(2, 2);
    EXPECT_TRUE(v.Equals({6, 10}));
    v /= 2.0f;
    EXPECT_TRUE(v.Equals({3, 5}));
    EXPECT_TRUE(Vector2::Scale({2, 3}, {4, 5}).Equals({8, 15}));
    EXPECT_TRUE(Vector2::Min({1, 5}, {2, 0}).Equals({1, 0}));
    EXPECT_TRUE(Vector2::Max({1, 5}, {2, 0}).Equals({2, 5}));
    EXPECT_EQ(Vector2(3, 4).magnitude(), 5.0f);
    EXPECT_PRED_FORMAT3(Near, Vector2(3, 4).normalized(), Vector2(0.6f, 0.8f), 1e-6f);
    EXPECT_TRUE(Vector2(1e-7f, 0).normalized().Equals(Vector2::zero));
    // The length is 50, so clamping to 5 scales both components by a tenth.
    EXPECT_PRED_FORMAT3(Near, Vector2::ClampMagnitude({30, 40}, 5.0f), Vector2(3, 4), 1e-5f);
    EXPECT_EQ(Vector2::Distance({1, 1}, {4, 5}), 5.0f);
}

TEST(Vector2Angles, SignedAngleIsCounterClockwisePositive) {
    struct Case {
        Vector2 from;
        Vector2 to;
        float signedDegrees;
    };
    // The third target lies about 0.06 degrees short of a half turn, within the 0.1 tolerance. Its
    // small positive y settles the sign, which an exactly opposite vector would leave ambiguous. A
    // zero vector has no direction and yields 0.
    const Case cases[] = {{Vector2::right, Vector2::up, 90.0f},
                          {Vector2::up, Vector2::right, -90.0f},
                          {Vector2::right, Vector2(-1, 1e-3f), 180.0f},
                          {Vector2(1, 1), Vector2::right, -45.0f},
                          {Vector2::zero, Vector2::up, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
        EXPECT_NEAR(Vector2::SignedAngle(c.from, c.to), c.signedDegrees, 0.1f);
        EXPECT_NEAR(Vector2::Angle(c.from, c.to), Mathf::Abs(c.signedDegrees), 0.1f);
    }
    // Perpendicular is a quarter turn counter-clockwise.
    EXPECT_NEAR(Vector2::SignedAngle({2, 1}, Vector2::Perpendicular({2, 1})), 90.0f, 1e-4f);
}

TEST(Vector2Motion, MoveTowardsLerpAndReflect) {
    EXPECT_PRED_FORMAT3(Near, Vector2::MoveTowards({0, 0}, {0, 10}, 4.0f), Vector2(0, 4), 1e-6f);
    // A step longer than the remaining distance lands exactly on the target instead of passing it.
    EXPECT_TRUE(Vector2::MoveTowards({0, 0}, {0, 10}, 40.0f).Equals({0, 10}));
    // Lerp limits t = 3 to 1 and returns the end point; LerpUnclamped takes t = -1 as given and
    // goes backwards past the start.
    EXPECT_TRUE(Vector2::Lerp({0, 0}, {2, 4}, 3.0f).Equals({2, 4}));
    EXPECT_TRUE(Vector2::LerpUnclamped({0, 0}, {2, 4}, -1.0f).Equals({-2, -4}));
    // Reflecting about up flips y and keeps x.
    EXPECT_PRED_FORMAT3(Near, Vector2::Reflect({1, -1}, Vector2::up), Vector2(1, 1), 1e-6f);
    std::ostringstream out;
    out << Vector2(0.5f, -1);
    EXPECT_EQ(out.str(), "(0.5, -1)");
}

}  // namespace
}  // namespace Engine
