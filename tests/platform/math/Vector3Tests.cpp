/*
 * Pins the 3D vector's conventions and numerics, which other math types such as Quaternion have to
 * agree with. Axis and cross product tests fix the handedness, and the signed angle test ties that
 * to the direction in which Quaternion::AngleAxis turns. Exact results are compared with Equals
 * and rounded ones with Near. The remaining tests cover the edge cases callers lean on:
 * zero-length input, out-of-range indices, and steps or interpolation factors beyond the end.
 */
#include <sstream>
#include <stdexcept>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "tests/platform/math/MathTestSupport.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

using MathTest::Near;

TEST(Vector3Conventions, AxesAreLeftHanded) {
    EXPECT_TRUE(Vector3::forward.Equals({0, 0, 1}));
    EXPECT_TRUE(Vector3::up.Equals({0, 1, 0}));
    EXPECT_TRUE(Vector3::right.Equals({1, 0, 0}));
    EXPECT_TRUE(Vector3::back.Equals(-Vector3::forward));
    EXPECT_TRUE(Vector3::down.Equals(-Vector3::up));
    EXPECT_TRUE(Vector3::left.Equals(-Vector3::right));
    EXPECT_TRUE(Vector3::one.Equals({1, 1, 1}));
    EXPECT_TRUE(Vector3::zero.Equals({0, 0, 0}));
    // With the textbook cross product, right x up is forward only in a left-handed frame's labels.
    EXPECT_TRUE(Vector3::Cross(Vector3::right, Vector3::up).Equals(Vector3::forward));
    // The axes follow each other cyclically (right, up, forward), so swapping the operands of
    // either product would flip its sign.
    EXPECT_TRUE(Vector3::Cross(Vector3::up, Vector3::forward).Equals(Vector3::right));
}

TEST(Vector3Products, CrossIsTheStandardFormula) {
    const Vector3 a(1, 2, 3);
    const Vector3 b(4, 5, 6);
    EXPECT_TRUE(Vector3::Cross(a, b).Equals({-3, 6, -3}));
    EXPECT_TRUE(Vector3::Cross(b, a).Equals({3, -6, 3}));
    // The cross product is perpendicular to its inputs: -3 * 1 + 6 * 2 - 3 * 3 = 0, exact because
    // small integers carry no rounding.
    EXPECT_EQ(Vector3::Dot(Vector3::Cross(a, b), a), 0.0f);
    EXPECT_EQ(Vector3::Dot(a, b), 32.0f);
}

TEST(Vector3Equality, OperatorIsTolerantEqualsIsExact) {
    const Vector3 a(1, 2, 3);
    // Each component is off by about 1e-6, which == must absorb; the 1e-4 in far, on one axis
    // alone, must already count as different.
    const Vector3 close(1.000001f, 2.000001f, 3.000001f);
    const Vector3 far(1.0001f, 2, 3);
    EXPECT_TRUE(a == close);
    EXPECT_FALSE(a != close);
    EXPECT_FALSE(a.Equals(close));
    EXPECT_FALSE(a == far);
    EXPECT_TRUE(a != far);
    EXPECT_TRUE(a.Equals(Vector3(1, 2, 3)));
}

TEST(Vector3Arithmetic, OperatorsWorkComponentWise) {
    Vector3 v(1, 2, 3);
    EXPECT_TRUE((v + Vector3(1, 1, 1)).Equals({2, 3, 4}));
    EXPECT_TRUE((v - Vector3(1, 1, 1)).Equals({0, 1, 2}));
    EXPECT_TRUE((v * 2.0f).Equals({2, 4, 6}));
    EXPECT_TRUE((2.0f * v).Equals({2, 4, 6}));
    EXPECT_TRUE((v / 2.0f).Equals({0.5f, 1, 1.5f}));
    EXPECT_TRUE((-v).Equals({-1, -2, -3}));
    // The compound operators build on each other: (2, 2, 3), then (4, 4, 6), (4, 0, 6) and finally
    // (1, 0, 1.5). Each value is exact in a float, so Equals is fair here.
    v += Vector3(1, 0, 0);
    v *= 2.0f;
    v -= Vector3(0, 4, 0);
    v /= 4.0f;
    EXPECT_TRUE(v.Equals({1, 0, 1.5f}));
    EXPECT_TRUE(Vector3::Scale(Vector3(1, 2, 3), Vector3(2, 3, 4)).Equals({2, 6, 12}));
    EXPECT_TRUE(Vector3::Min(Vector3(1, 5, -3), Vector3(2, 0, -4)).Equals({1, 0, -4}));
    EXPECT_TRUE(Vector3::Max(Vector3(1, 5, -3), Vector3(2, 0, -4)).Equals({2, 5, -3}));
}

TEST(Vector3Index, ReadsWritesAndRejectsBadIndices) {
    Vector3 v(4, 5, 6);
    EXPECT_EQ(v[0], 4.0f);
    EXPECT_EQ(v[1], 5.0f);
    EXPECT_EQ(v[2], 6.0f);
    v[1] = 9.0f;
    EXPECT_EQ(v.y, 9.0f);
    EXPECT_THROW(v[3], std::out_of_range);
    EXPECT_THROW(v[-1], std::out_of_range);
    // Reading through a const reference selects the const overload, whose bounds check needs its
    // own test.
    const Vector3& constant = v;
    EXPECT_THROW(constant[3], std::out_of_range);
}

TEST(Vector3Length, NormalizedAndMagnitude) {
    const Vector3 v(3, 4, 0);
    EXPECT_EQ(v.sqrMagnitude(), 25.0f);
    EXPECT_EQ(v.magnitude(), 5.0f);
    EXPECT_PRED_FORMAT3(Near, v.normalized(), Vector3(0.6f, 0.8f, 0), 1e-6f);
    // Too short to have a trustworthy direction: zero, never NaN or a huge vector.
    EXPECT_TRUE(Vector3(1e-6f, 0, 0).normalized().Equals(Vector3::zero));
    EXPECT_TRUE(Vector3::zero.normalized().Equals(Vector3::zero));
    // Normalize changes the vector in place, whereas normalized() above returns a result and
    // leaves its vector alone.
    Vector3 w(0, 0, -7);
    w.Normalize();
    EXPECT_TRUE(w.Equals(Vector3::back));
    EXPECT_EQ(Vector3::Distance(Vector3(1, 1, 1), Vector3(1, 4, 5)), 5.0f);
}

TEST(Vector3Length, ClampMagnitudeKeepsDirection) {
    EXPECT_PRED_FORMAT3(Near, Vector3::ClampMagnitude(Vector3(0, 30, 40), 5.0f), Vector3(0, 3, 4), 1e-5f);
    // A vector already shorter than the limit comes back unchanged, not stretched to length 5.
    EXPECT_TRUE(Vector3::ClampMagnitude(Vector3(0, 3, 0), 5.0f).Equals({0, 3, 0}));
}

TEST(Vector3Angles, AngleBetweenDirections) {
    struct Case {
        Vector3 from;
        Vector3 to;
        float degrees;
    };
    // The last case guards precision at small angles. The cosine of 1e-4 radians is about 1 -
    // 5e-9, which rounds to 1 in a float, so an arc cosine in single precision would give 0. The
    // true angle is about 0.0057 degrees, and the 2e-3 tolerance is tight enough to reject 0.
    const Case cases[] = {{Vector3::forward, Vector3::right, 90.0f},
                          {Vector3::forward, Vector3::back, 180.0f},
                          {Vector3::forward, Vector3::forward * 3.0f, 0.0f},
                          {Vector3(1, 1, 0), Vector3::right, 45.0f},
                          {Vector3::zero, Vector3::up, 0.0f},
                          {Vector3(1, 0, 0), Vector3(1, 1e-4f, 0), 1e-4f * Mathf::Rad2Deg}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
        EXPECT_NEAR(Vector3::Angle(c.from, c.to), c.degrees, 2e-3f);
    }
}

TEST(Vector3Angles, SignedAngleAgreesWithAngleAxis) {
    struct Case {
        Vector3 from;
        Vector3 to;
        Vector3 axis;
        float degrees;
    };
    // The rows use three different axes and both signs, so an error in the sign convention cannot
    // hide behind one lucky axis.
    const Case cases[] = {{Vector3::forward, Vector3::right, Vector3::up, 90.0f},
                          {Vector3::forward, Vector3::left, Vector3::up, -90.0f},
                          {Vector3::forward, Vector3::down, Vector3::right, 90.0f},
                          {Vector3::up, Vector3::left, Vector3::forward, 90.0f},
                          {Vector3(1, 0, 1), Vector3(-1, 0, 1), Vector3::up, -90.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to << " about " << c.axis);
        const float angle = Vector3::SignedAngle(c.from, c.to, c.axis);
        EXPECT_NEAR(angle, c.degrees, 1e-3f);
        // The same signed angle, used as a rotation about the axis, turns from onto to.
        EXPECT_PRED_FORMAT3(Near, (Quaternion::AngleAxis(angle, c.axis) * c.from).normalized(),
                            c.to.normalized(), 1e-5f);
    }
}

TEST(Vector3Projection, ProjectProjectOnPlaneAndReflect) {
    const Vector3 v(1, 2, 3);
    // The vector projected onto has length 5, so its length must cancel out: the dot product is
    // 10, and 10 / 25 * 5 = 2.
    EXPECT_PRED_FORMAT3(Near, Vector3::Project(v, Vector3::up * 5.0f), Vector3(0, 2, 0), 1e-6f);
    EXPECT_PRED_FORMAT3(Near, Vector3::ProjectOnPlane(v, Vector3::up), Vector3(1, 0, 3), 1e-6f);
    const Vector3 n = Vector3(1, 1, 1).normalized();
    // The part along n and the part in its plane must add up to the original vector, and the plane
    // part must have nothing left along n.
    EXPECT_PRED_FORMAT3(Near, Vector3::Project(v, n) + Vector3::ProjectOnPlane(v, n), v, 1e-5f);
    EXPECT_NEAR(Vector3::Dot(Vector3::ProjectOnPlane(v, n), n), 0.0f, 1e-6f);
    // Projecting onto a zero vector would divide by zero; the expected answer is zero, not NaN.
    EXPECT_TRUE(Vector3::Project(v, Vector3::zero).Equals(Vector3::zero));
    EXPECT_PRED_FORMAT3(Near, Vector3::Reflect(Vector3(1, -1, 0), Vector3::up), Vector3(1, 1, 0), 1e-6f);
}

TEST(Vector3Motion, LerpClampsLerpUnclampedExtrapolates) {
    const Vector3 a(0, 0, 0);
    const Vector3 b(10, 20, 30);
    EXPECT_TRUE(Vector3::Lerp(a, b, 0.5f).Equals({5, 10, 15}));
    // A factor outside 0 to 1 is clamped to the nearer end, and the end point comes back exactly.
    EXPECT_TRUE(Vector3::Lerp(a, b, 2.0f).Equals(b));
    EXPECT_TRUE(Vector3::Lerp(a, b, -1.0f).Equals(a));
    EXPECT_TRUE(Vector3::LerpUnclamped(a, b, 2.0f).Equals({20, 40, 60}));
}

TEST(Vector3Motion, MoveTowardsStepsAndStops) {
    const Vector3 start(0, 0, 0);
    const Vector3 target(0, 0, 10);
    EXPECT_PRED_FORMAT3(Near, Vector3::MoveTowards(start, target, 3.0f), Vector3(0, 0, 3), 1e-6f);
    EXPECT_TRUE(Vector3::MoveTowards(start, target, 20.0f).Equals(target));
    // Here the remaining distance is zero, so there is no direction to step in and the target must
    // come back unchanged.
    EXPECT_TRUE(Vector3::MoveTowards(target, target, 1.0f).Equals(target));
    // A negative step moves directly away from the target.
    EXPECT_PRED_FORMAT3(Near, Vector3::MoveTowards(start, target, -2.0f), Vector3(0, 0, -2), 1e-6f);
}

TEST(Vector3Motion, SmoothDampArrivesWithoutOvershoot) {
    Vector3 position(0, 0, 0);
    // SmoothDamp reads and updates this velocity on each call, so it must live outside the loop;
    // resetting it every frame would lose the motion built up so far.
    Vector3 velocity;
    const Vector3 target(3, -4, 12);
    // 400 frames of 1/60 s are about 6.7 seconds, long against the smoothing time of 0.25, so the
    // position has time to settle.
    for (int frame = 0; frame < 400; ++frame) {
        position = Vector3::SmoothDamp(position, target, velocity, 0.25f, Mathf::Infinity, 1.0f / 60.0f);
        // The start is the origin, so the target vector is also the direction of travel. A
        // positive dot product means the position has gone beyond the target; the 1e-3 leaves room
        // for rounding.
        ASSERT_LE(Vector3::Dot(position - target, target), 1e-3f) << "passed the target at frame " << frame;
    }
    EXPECT_PRED_FORMAT3(Near, position, target, 1e-3f);
}

TEST(Vector3Conversion, ToAndFromVector2AndPrinting) {
    const Vector3 lifted(Vector2(1, 2), 3);
    EXPECT_TRUE(lifted.Equals({1, 2, 3}));
    // Without a z argument the lifted vector gets z = 0; the conversion back below simply drops z.
    EXPECT_TRUE(Vector3(Vector2(1, 2)).Equals({1, 2, 0}));
    const Vector2 flat(Vector3(4, 5, 6));
    EXPECT_TRUE(flat.Equals({4, 5}));
    std::ostringstream out;
    out << Vector3(1, -2.5f, 0);
    EXPECT_EQ(out.str(), "(1, -2.5, 0)");
}

}  // namespace
}  // namespace Engine
