/*
 * Checks the quaternion type: its rotation conventions, conversion to and from Euler angles and
 * axis-angle form, look and from-to rotations, interpolation, inverse, normalisation and printing.
 * Most tests turn a known vector or build the same rotation by a second route, because q and -q
 * describe one rotation and comparing components would reject valid answers. Exact comparison is
 * kept for results that must come back unchanged, such as identity fallbacks. Much of the input is
 * degenerate on purpose: zero or opposite directions, zero quaternions and pitches at the poles.
 */
#include <cmath>
#include <sstream>
#include <stdexcept>

#include "platform/math/Quaternion.h"
#include "tests/platform/math/MathTestSupport.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

using MathTest::Near;
using MathTest::SameAngle;
using MathTest::SameRotation;

// One NaN or infinite component spoils every later result, so tests of degenerate input assert
// this before they measure anything else.
bool IsFinite(const Quaternion& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// Length over four components, 1 for a proper rotation. It is built from Dot, so it doesn't depend
// on the normalisation being tested.
float Length(const Quaternion& q) {
    return std::sqrt(Quaternion::Dot(q, q));
}

// A spread of rotations for the identity tests: axis turns, compound Euler turns, a half turn.
const Quaternion kSamples[] = {
    Quaternion::identity,
    Quaternion::AngleAxis(90.0f, Vector3::up),
    Quaternion::Euler(30.0f, 40.0f, 50.0f),
    Quaternion::Euler(-75.0f, 200.0f, 10.0f),
    Quaternion::AngleAxis(179.0f, Vector3(1, 2, 3)),
    Quaternion::AngleAxis(0.5f, Vector3::right),
};

TEST(QuaternionConventions, RotationsFollowTheLeftHandedFrame) {
    struct Case {
        const char* name;
        Quaternion rotation;
        Vector3 input;
        Vector3 expected;
    };
    // In the pitch-then-yaw row, right lies on the pitch axis and stays put, then yaw takes it to
    // back; yaw first would end at up. In the roll-then-yaw row, up goes to left and then to
    // forward; yaw first would end at left.
    const Case cases[] = {
        {"yaw +90 turns forward to right", Quaternion::AngleAxis(90.0f, Vector3::up), Vector3::forward,
         Vector3::right},
        {"yaw -90 turns forward to left", Quaternion::AngleAxis(-90.0f, Vector3::up), Vector3::forward,
         Vector3::left},
        {"Euler yaw matches AngleAxis", Quaternion::Euler(0, 90, 0), Vector3::forward, Vector3::right},
        {"pitch +90 looks down", Quaternion::Euler(90, 0, 0), Vector3::forward, Vector3::down},
        {"pitch +90 tips up to forward", Quaternion::AngleAxis(90.0f, Vector3::right), Vector3::up,
         Vector3::forward},
        {"roll +90 turns up to left", Quaternion::Euler(0, 0, 90), Vector3::up, Vector3::left},
        // These two only come out right if x is applied before y, and z before y.
        {"pitch, then yaw", Quaternion::Euler(90, 90, 0), Vector3::right, Vector3::back},
        {"roll, then yaw", Quaternion::Euler(0, 90, 90), Vector3::up, Vector3::forward},
        {"identity", Quaternion::identity, Vector3(1, 2, 3), Vector3(1, 2, 3)},
        {"default is identity", Quaternion(), Vector3(1, 2, 3), Vector3(1, 2, 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_PRED_FORMAT3(Near, c.rotation * c.input, c.expected, 1e-6f);
    }
}

TEST(QuaternionConventions, EulerIsYawTimesPitchTimesRoll) {
    // The last row goes beyond a full turn on x and z, which must work without wrapping the angles
    // first.
    const Vector3 angles[] = {{30, 40, 50}, {-20, 200, 10}, {80, -45, 170}, {400, 10, -720}};
    for (const Vector3& a : angles) {
        SCOPED_TRACE(a);
        // Read from the right: roll acts first, then pitch, then yaw. Changing this order changes
        // the meaning of every set of angles.
        const Quaternion composed = Quaternion::AngleAxis(a.y, Vector3::up) *
                                    Quaternion::AngleAxis(a.x, Vector3::right) *
                                    Quaternion::AngleAxis(a.z, Vector3::forward);
        EXPECT_PRED_FORMAT3(SameRotation, Quaternion::Euler(a), composed, 1e-4f);
        EXPECT_PRED_FORMAT3(SameRotation, Quaternion::Euler(a.x, a.y, a.z), composed, 1e-4f);
    }
}

TEST(QuaternionConventions, CompositionAppliesTheRightOperandFirst) {
    const Quaternion a = Quaternion::Euler(10, 20, 30);
    const Quaternion b = Quaternion::AngleAxis(70.0f, Vector3(1, -1, 2));
    const Vector3 v(0.3f, -2.0f, 1.5f);
    // The vector goes through b first, the same rule as for matrix products.
    EXPECT_PRED_FORMAT3(Near, (a * b) * v, a * (b * v), 1e-5f);
    Quaternion c = a;
    c *= b;
    // Exact equality holds the in-place form to the same arithmetic as the plain product.
    EXPECT_TRUE(c.Equals(a * b));
}

TEST(QuaternionEuler, ReadBackIsNormalisedToZeroTo360) {
    struct Case {
        Vector3 written;
        Vector3 readBack;
    };
    // Whole turns drop out: -370 reads as 350, and -1000 as 80. At pitch 90 only yaw minus roll
    // can be known, so (90, 30, 20) reads as yaw 10. At -90 it is yaw plus roll, so (-90, 30, 20)
    // reads as yaw 50 with pitch 270.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{0, 450, 0}, {0, 90, 0}},
        {{0, -90, 0}, {0, 270, 0}},
        {{-30, 0, 0}, {330, 0, 0}},
        {{0, 0, -45}, {0, 0, 315}},
        {{30, 40, 50}, {30, 40, 50}},
        {{10, -370, 720}, {10, 350, 0}},
        {{-80, 1000, -1000}, {280, 280, 80}},
        {{0, 360, 0}, {0, 0, 0}},
        {{0, 180, 0}, {0, 180, 0}},
        // Pitch beyond ±90 has an equivalent reading with pitch in range.
        {{120, 0, 0}, {60, 180, 180}},
        {{180, 0, 0}, {0, 180, 180}},
        // Gimbal lock: yaw and roll share an axis; the reading keeps roll 0.
        {{90, 30, 0}, {90, 30, 0}},
        {{90, 30, 20}, {90, 10, 0}},
        {{-90, 30, 20}, {270, 50, 0}},
        {{270, 0, 45}, {270, 45, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "written " << c.written);
        const Vector3 read = Quaternion::Euler(c.written).eulerAngles();
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_GE(read[axis], 0.0f) << read;
            // 360 itself is excluded. A tiny negative angle plus 360 can round to exactly 360 in
            // float, so adding a turn is not enough on its own.
            EXPECT_LT(read[axis], 360.0f) << read;
            EXPECT_PRED_FORMAT3(SameAngle, read[axis], c.readBack[axis], 2e-3f);
        }
    }
}

TEST(QuaternionEuler, ReadBackReproducesTheRotationEverywhere) {
    // A grid over all three angles, dense around the poles where the read-back switches formula.
    const float pitches[] = {-180, -135,  -90.01f, -90, -89.99f, -45, 0,
                             45,   89.9f, 89.999f, 90,  90.001f, 135, 270};
    // With 14 pitches and this list used for both yaw and roll, the loops cover 896 rotations.
    const float turns[] = {-170, -90, 0, 15, 90, 179, 181, 359};
    for (const float pitch : pitches) {
        for (const float yaw : turns) {
            for (const float roll : turns) {
                const Quaternion q = Quaternion::Euler(pitch, yaw, roll);
                const Vector3 read = q.eulerAngles();
                SCOPED_TRACE(testing::Message()
                             << "written " << Vector3(pitch, yaw, roll) << " read " << read);
                // ASSERT ends the test at the first bad combination, so one fault near a pole
                // doesn't print hundreds of failures.
                ASSERT_TRUE(std::isfinite(read.x) && std::isfinite(read.y) && std::isfinite(read.z));
                ASSERT_TRUE(read.x >= 0 && read.x < 360 && read.y >= 0 && read.y < 360 && read.z >= 0 &&
                            read.z < 360);
                // The angles may differ from those written, since several triples describe one
                // rotation. What must survive is the rotation they rebuild.
                ASSERT_PRED_FORMAT3(SameRotation, Quaternion::Euler(read), q, 0.01f);
            }
        }
    }
}

TEST(QuaternionEuler, UnnormalisedAndZeroQuaternionsReadBackSanely) {
    const Quaternion q = Quaternion::Euler(10, 20, 30);
    // A common factor of 3 doesn't change the direction of the quaternion, so the angles must not
    // change either.
    const Quaternion scaled(q.x * 3, q.y * 3, q.z * 3, q.w * 3);
    EXPECT_PRED_FORMAT3(Near, scaled.eulerAngles(), Vector3(10, 20, 30), 1e-3f);
    // A zero quaternion describes no rotation. It reads as zero angles where a plain divide by its
    // length would give NaN.
    EXPECT_TRUE(Quaternion(0, 0, 0, 0).eulerAngles().Equals(Vector3::zero));
}

TEST(QuaternionLookRotation, LooksAlongEachAxis) {
    struct Case {
        const char* name;
        Vector3 forward;
        Vector3 up;
        Vector3 expectedEuler;
    };
    // In the last row up is (0, 2, 2), so it leans half towards +z. Looking along +x, that lean is
    // a roll of 45 after a yaw of 90.
    const Case cases[] = {
        {"+z", Vector3::forward, Vector3::up, {0, 0, 0}},
        {"-z", Vector3::back, Vector3::up, {0, 180, 0}},
        {"+x", Vector3::right, Vector3::up, {0, 90, 0}},
        {"-x", Vector3::left, Vector3::up, {0, 270, 0}},
        {"+y, top towards -z", Vector3::up, Vector3::back, {270, 0, 0}},
        {"-y, top towards +z", Vector3::down, Vector3::forward, {90, 0, 0}},
        {"+x, unnormalised, up not perpendicular", Vector3(5, 0, 0), Vector3(0, 2, 2), {0, 90, 45}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Quaternion q = Quaternion::LookRotation(c.forward, c.up);
        EXPECT_NEAR(Length(q), 1.0f, 1e-6f);
        EXPECT_PRED_FORMAT3(Near, q * Vector3::forward, c.forward.normalized(), 1e-6f);
        // The local up stays in the plane of forward and the requested up, on the requested side.
        const Vector3 localUp = q * Vector3::up;
        // The cross product is the normal of the plane through forward and the requested up. A
        // zero dot product puts the local up inside that plane.
        EXPECT_NEAR(Vector3::Dot(localUp, Vector3::Cross(c.forward, c.up).normalized()), 0.0f, 1e-6f);
        // The check above would also pass upside down, so the sign decides which way is up.
        EXPECT_GT(Vector3::Dot(localUp, c.up), 0.0f);
        EXPECT_PRED_FORMAT3(SameRotation, q, Quaternion::Euler(c.expectedEuler), 1e-4f);
    }
}

TEST(QuaternionLookRotation, DegenerateInputsStayFinite) {
    // With no direction to look in, the result is identity.
    EXPECT_TRUE(Quaternion::LookRotation(Vector3::zero).Equals(Quaternion::identity));
    // Forward parallel to up: no plane to keep up in, so the smallest turn from +z is used.
    const struct {
        Vector3 forward;
        Vector3 up;
    } cases[] = {{Vector3::up, Vector3::up},
                 {Vector3::down, Vector3::up},
                 {Vector3(0, 3, 0), Vector3(0, -1, 0)},
                 {Vector3::right, Vector3::zero},
                 {Vector3::back, Vector3::forward}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.forward << " with up " << c.up);
        const Quaternion q = Quaternion::LookRotation(c.forward, c.up);
        // Parallel vectors have a zero cross product, and scaling that to unit length without a
        // guard would give NaN.
        ASSERT_TRUE(IsFinite(q));
        EXPECT_NEAR(Length(q), 1.0f, 1e-6f);
        // Only forward is checked for these inputs, because the roll around it isn't determined by
        // them.
        EXPECT_PRED_FORMAT3(Near, q * Vector3::forward, c.forward.normalized(), 1e-6f);
    }
    // Pitch +90 looks down, so turning +z straight up is -90.
    EXPECT_PRED_FORMAT3(SameRotation, Quaternion::LookRotation(Vector3::up), Quaternion::Euler(-90, 0, 0),
                        1e-4f);
}

TEST(QuaternionFromTo, TurnsOneDirectionOntoAnother) {
    struct Case {
        Vector3 from;
        Vector3 to;
    };
    // Exactly opposite directions are the hard rows: their cross product is zero, so an axis at
    // right angles has to be chosen. The row with up times 5 shows that length plays no part.
    const Case cases[] = {
        {Vector3::forward, Vector3::right},
        {Vector3(1, 2, 3), Vector3(-2, 0.5f, 4)},
        {Vector3::up, Vector3::up * 5.0f},
        {Vector3::forward, Vector3::back},
        {Vector3::up, Vector3::down},
        {Vector3::right, Vector3::left},
        {Vector3(1, 2, 3), Vector3(-1, -2, -3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " onto " << c.to);
        const Quaternion q = Quaternion::FromToRotation(c.from, c.to);
        // Checked first because the opposite pairs are where a missing guard would show as NaN.
        ASSERT_TRUE(IsFinite(q));
        EXPECT_NEAR(Length(q), 1.0f, 1e-6f);
        EXPECT_PRED_FORMAT3(Near, q * c.from.normalized(), c.to.normalized(), 1e-6f);
        // The smallest such turn: its angle is the angle between the directions.
        EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, q), Vector3::Angle(c.from, c.to), 1e-3f);
    }
    // A zero vector on either side gives no direction to turn, so nothing turns.
    EXPECT_TRUE(Quaternion::FromToRotation(Vector3::zero, Vector3::up).Equals(Quaternion::identity));
    EXPECT_TRUE(Quaternion::FromToRotation(Vector3::up, Vector3::zero).Equals(Quaternion::identity));
}

TEST(QuaternionInterpolation, SlerpIdentities) {
    // All 36 ordered pairs are tried, including each sample with itself. There the angle is 0, and
    // the usual slerp weights would divide by the sine of zero.
    for (const Quaternion& a : kSamples) {
        for (const Quaternion& b : kSamples) {
            SCOPED_TRACE(testing::Message() << a << " to " << b);
            const float angle = Quaternion::Angle(a, b);
            EXPECT_PRED_FORMAT3(SameRotation, Quaternion::Slerp(a, b, 0.0f), a, 1e-3f);
            EXPECT_PRED_FORMAT3(SameRotation, Quaternion::Slerp(a, b, 1.0f), b, 1e-3f);
            const Quaternion half = Quaternion::Slerp(a, b, 0.5f);
            EXPECT_NEAR(Length(half), 1.0f, 1e-6f);
            // Equal halves on both sides place the midpoint on the arc between a and b, not merely
            // at the right distance from one of them.
            EXPECT_NEAR(Quaternion::Angle(a, half), angle / 2.0f, 2e-3f);
            EXPECT_NEAR(Quaternion::Angle(half, b), angle / 2.0f, 2e-3f);
            // Clamped outside [0, 1].
            EXPECT_PRED_FORMAT3(SameRotation, Quaternion::Slerp(a, b, 3.0f), b, 1e-3f);
            EXPECT_PRED_FORMAT3(SameRotation, Quaternion::Slerp(a, b, -1.0f), a, 1e-3f);
            // The shorter arc, whichever sign b is written with.
            const Quaternion negated(-b.x, -b.y, -b.z, -b.w);
            // The negated form gives a dot product of the opposite sign. Without a sign flip
            // inside Slerp one of the two forms would travel the long way round.
            EXPECT_PRED_FORMAT3(SameRotation, Quaternion::Slerp(a, negated, 0.5f), half, 1e-3f);
        }
    }
}

TEST(QuaternionInterpolation, SlerpUnclampedExtrapolatesAtConstantSpeed) {
    const Quaternion a = Quaternion::Euler(0, 10, 0);
    const Quaternion b = Quaternion::Euler(0, 40, 0);
    // From 10 to 40 is 30 degrees per unit of t, so t = 2 gives 70, t = -1 gives -20 and t = 0.25
    // gives 17.5.
    EXPECT_PRED_FORMAT3(SameRotation, Quaternion::SlerpUnclamped(a, b, 2.0f), Quaternion::Euler(0, 70, 0),
                        1e-3f);
    EXPECT_PRED_FORMAT3(SameRotation, Quaternion::SlerpUnclamped(a, b, -1.0f), Quaternion::Euler(0, -20, 0),
                        1e-3f);
    EXPECT_PRED_FORMAT3(SameRotation, Quaternion::Slerp(a, b, 0.25f), Quaternion::Euler(0, 17.5f, 0), 1e-3f);
}

TEST(QuaternionInterpolation, LerpIsNormalisedAndTakesTheShorterArc) {
    const Quaternion a = Quaternion::Euler(0, 0, 0);
    const Quaternion b = Quaternion::Euler(0, 90, 0);
    // The same rotation as b with the opposite sign. Blending a with it directly would go round
    // the long way, through 270 degrees.
    const Quaternion negated(-b.x, -b.y, -b.z, -b.w);
    for (const float t : {0.0f, 0.3f, 0.5f, 1.0f}) {
        SCOPED_TRACE(t);
        const Quaternion q = Quaternion::Lerp(a, negated, t);
        EXPECT_NEAR(Length(q), 1.0f, 1e-6f);
        // The turn stays within the 90 degrees between the ends, give or take rounding.
        EXPECT_LE(Quaternion::Angle(a, q), 90.0f + 1e-3f);
    }
    // Lerp matches the true angle at the midpoint by symmetry. Between the ends and the middle its
    // speed isn't constant, so no exact angle is expected there.
    EXPECT_PRED_FORMAT3(SameRotation, Quaternion::Lerp(a, b, 0.5f), Quaternion::Euler(0, 45, 0), 1e-3f);
    EXPECT_PRED_FORMAT3(SameRotation, Quaternion::Lerp(a, b, 5.0f), b, 1e-3f);
    // At t = 1.5 the blend continues past b to about 124 degrees. The clamped call above stops at
    // b even for t = 5.
    EXPECT_GT(Quaternion::Angle(a, Quaternion::LerpUnclamped(a, b, 1.5f)), 90.0f);
}

TEST(QuaternionAngles, AngleIsAccurateForSmallAndLargeTurns) {
    struct Case {
        float degrees;
        Vector3 axis;
    };
    const Case cases[] = {{30, Vector3::up},       {0.01f, Vector3::right}, {179.5f, Vector3(1, 1, 0)},
                          {180, Vector3::forward}, {200, Vector3::up},      {0, Vector3::up}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        const Quaternion q = Quaternion::AngleAxis(c.degrees, c.axis);
        // The angle between rotations never exceeds 180, so a turn of 200 counts as 160 the other
        // way.
        const float expected = c.degrees > 180.0f ? 360.0f - c.degrees : c.degrees;
        EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, q), expected, 1e-3f);
    }
    // For so small a turn the dot product is about 1 - 4e-9, which float rounds to 1. An arccosine
    // of it would report 0 and lose the turn.
    EXPECT_GT(Quaternion::Angle(Quaternion::identity, Quaternion::AngleAxis(0.01f, Vector3::up)), 0.005f);
}

TEST(QuaternionAngles, AngleAxisAndToAngleAxisRoundTrip) {
    struct Case {
        float degrees;
        Vector3 axis;
    };
    // 181 and 359 must come back as written, not as 179 or 1 about the opposite axis.
    const Case cases[] = {{30, Vector3::up},
                          {90, Vector3(1, 2, 3)},
                          {181, Vector3::right},
                          {359, Vector3::back},
                          {0.001f, Vector3::forward}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.degrees << " about " << c.axis);
        // A start value outside the expected results shows that the call really writes the angle.
        float degrees = -1.0f;
        Vector3 axis;
        Quaternion::AngleAxis(c.degrees, c.axis).ToAngleAxis(degrees, axis);
        EXPECT_NEAR(degrees, c.degrees, 1e-3f);
        EXPECT_PRED_FORMAT3(Near, axis, c.axis.normalized(), 1e-3f);
    }
    float degrees = -1.0f;
    Vector3 axis;
    // Identity has no axis of its own. The call reports right, a unit vector, so callers can use
    // the axis without a special case.
    Quaternion::identity.ToAngleAxis(degrees, axis);
    EXPECT_EQ(degrees, 0.0f);
    EXPECT_TRUE(axis.Equals(Vector3::right));
    // A zero axis can't be scaled to unit length, so the angle is ignored and the result is
    // identity.
    EXPECT_TRUE(Quaternion::AngleAxis(45.0f, Vector3::zero).Equals(Quaternion::identity));
    // The axis need not be unit length.
    EXPECT_PRED_FORMAT3(SameRotation, Quaternion::AngleAxis(45.0f, Vector3(0, 9, 0)),
                        Quaternion::AngleAxis(45.0f, Vector3::up), 1e-5f);
}

TEST(QuaternionAngles, RotateTowardsLimitsTheStep) {
    const Quaternion from = Quaternion::Euler(0, 0, 0);
    const Quaternion to = Quaternion::Euler(0, 100, 0);
    const Quaternion step = Quaternion::RotateTowards(from, to, 30.0f);
    // 30 from the start and 70 from the goal add up to the full 100, so the step lies on the
    // direct path between them.
    EXPECT_NEAR(Quaternion::Angle(from, step), 30.0f, 1e-3f);
    EXPECT_NEAR(Quaternion::Angle(step, to), 70.0f, 1e-3f);
    // A step larger than the remaining angle stops at the goal and doesn't overshoot.
    EXPECT_PRED_FORMAT3(SameRotation, Quaternion::RotateTowards(from, to, 500.0f), to, 1e-4f);
    EXPECT_PRED_FORMAT3(SameRotation, Quaternion::RotateTowards(from, to, 0.0f), from, 1e-4f);
    // Start and goal coincide, so the share of the way to go would be 5 divided by 0 without a
    // guard.
    EXPECT_PRED_FORMAT3(SameRotation, Quaternion::RotateTowards(to, to, 5.0f), to, 1e-4f);
}

TEST(QuaternionAlgebra, InverseUndoesTheRotation) {
    const Vector3 v(1, -2, 0.5f);
    for (const Quaternion& q : kSamples) {
        SCOPED_TRACE(q);
        const Quaternion inverse = Quaternion::Inverse(q);
        EXPECT_PRED_FORMAT3(SameRotation, q * inverse, Quaternion::identity, 1e-4f);
        // Turning a vector and turning it back tests the inverse through the rotation itself,
        // apart from the quaternion product above.
        EXPECT_PRED_FORMAT3(Near, inverse * (q * v), v, 1e-5f);
    }
    // For a non-unit quaternion the inverse is the multiplicative one.
    const Quaternion doubled(0, 0, 0, 2);
    // The inverse is the conjugate over the squared length: 2 / 4 = 0.5. The conjugate alone,
    // enough for unit quaternions, would leave 2.
    EXPECT_TRUE(Quaternion::Inverse(doubled).Equals(Quaternion(0, 0, 0, 0.5f)));
    // Zero has no inverse and comes back as zero, not as infinities.
    EXPECT_TRUE(Quaternion::Inverse(Quaternion(0, 0, 0, 0)).Equals(Quaternion(0, 0, 0, 0)));
}

TEST(QuaternionAlgebra, NormalizeAndEquality) {
    const Quaternion q = Quaternion::Euler(20, 30, 40);
    const Quaternion scaled(q.x * 5, q.y * 5, q.z * 5, q.w * 5);
    EXPECT_NEAR(Length(scaled.normalized()), 1.0f, 1e-6f);
    EXPECT_TRUE(scaled.normalized() == q);
    Quaternion inPlace = scaled;
    inPlace.Normalize();
    EXPECT_TRUE(inPlace == q);
    EXPECT_TRUE(Quaternion(0, 0, 0, 0).normalized().Equals(Quaternion::identity));
    // The square of 1e-30 is too small for a float and becomes 0, so this input has to be handled
    // like the zero quaternion.
    EXPECT_TRUE(Quaternion::Normalize(Quaternion(0, 0, 0, 1e-30f)).Equals(Quaternion::identity));

    // q and -q are the same rotation; == compares rotations, Equals compares components.
    const Quaternion negated(-q.x, -q.y, -q.z, -q.w);
    EXPECT_TRUE(q == negated);
    EXPECT_FALSE(q.Equals(negated));
    // One degree of roll is enough to make two rotations unequal, so the tolerance of == stays
    // well below that.
    EXPECT_TRUE(q != Quaternion::Euler(20, 30, 41));
    EXPECT_FALSE(q != q);
}

TEST(QuaternionAlgebra, NormalisingAUnitQuaternionKeepsItsExactComponents) {
    // Saved rotations are read back through normalisation; a unit quaternion must come back bit for
    // bit, or every save and load moves its last digits.
    const Quaternion cases[] = {Quaternion::Euler(20, 30, 40), Quaternion::Euler(0.35f, 179.9f, -12.5f),
                                Quaternion::identity,
                                Quaternion(0.0061705923f, 0.70708f, -0.0061705923f, 0.70708f).normalized(),
                                Quaternion::AngleAxis(1e-3f, Vector3(1, 2, 3))};
    for (const Quaternion& q : cases) {
        SCOPED_TRACE(::testing::PrintToString(q));
        const Quaternion again = q.normalized();
        // A unit quaternion's computed length can miss 1 by a rounding step, and dividing by it
        // would shift the last digits. Exact comparison catches that.
        EXPECT_TRUE(again.Equals(q));
        EXPECT_TRUE(again.normalized().Equals(q));
    }
    // Off unit length by more than rounding: still normalised.
    const Quaternion longer(0, 0, 0, 1.001f);
    // Its squared length is about 1.002, far beyond rounding error, so the divide must happen and
    // w becomes exactly 1.
    EXPECT_EQ(longer.normalized().w, 1.0f);
}

TEST(QuaternionAlgebra, IndexAndPrinting) {
    // Four different values show that indices 0 to 3 stand for x, y, z and w in that order. The
    // quaternion needs no unit length for this.
    Quaternion q(1, 2, 3, 4);
    EXPECT_EQ(q[0], 1.0f);
    EXPECT_EQ(q[3], 4.0f);
    // The index operator returns a reference, so the write must reach z itself.
    q[2] = 7.0f;
    EXPECT_EQ(q.z, 7.0f);
    EXPECT_THROW(q[4], std::out_of_range);
    EXPECT_THROW(q[-1], std::out_of_range);
    std::ostringstream out;
    out << Quaternion::identity;
    // Components print in storage order, with w last.
    EXPECT_EQ(out.str(), "(0, 0, 0, 1)");
}

}  // namespace
}  // namespace Engine
