/*
 * Checks the scalar helpers in Mathf, mostly with small tables of inputs and hand-worked results.
 * The focus is on edges: halves, signed zero, NaN, values beyond int, angles that cross zero, and
 * degenerate ranges. The smoothing tests feed a velocity back in from one call to the next, as
 * callers must. One of them also steps a Runtime, because an omitted time step is taken from the
 * current frame.
 */
#include <cmath>
#include <limits>
#include <stdexcept>

#include "platform/log/ScopedLogCapture.h"
#include "platform/math/Mathf.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Runtime.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(MathfRounding, RoundSendsHalvesToTheEvenNeighbour) {
    struct Case {
        float value;
        float rounded;
    };
    // Halves go to the even side, so 0.5 and 2.5 go down while 1.5 and 3.5 go up. 0.49999997 is
    // the float just below one half: adding 0.5 and flooring would give 1, as the sum itself
    // rounds up. The sign of -0.0 is not checked, since it compares equal to 0.
    const Case cases[] = {{0.5f, 0.0f},    {1.5f, 2.0f},   {2.5f, 2.0f},   {3.5f, 4.0f},
                          {-0.5f, -0.0f},  {-1.5f, -2.0f}, {-2.5f, -2.0f}, {2.4999f, 2.0f},
                          {2.5001f, 3.0f}, {-2.6f, -3.0f}, {1e9f, 1e9f},   {0.49999997f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Mathf::Round(c.value), c.rounded);
        EXPECT_EQ(Mathf::RoundToInt(c.value), static_cast<int>(c.rounded));
    }
}

TEST(MathfRounding, FloorAndCeilGoTowardsTheirInfinities) {
    struct Case {
        float value;
        int floor;
        int ceil;
    };
    // The negative rows tell these apart from a plain cast, which drops the fraction: -1.2 would
    // become -1, but its floor is -2.
    const Case cases[] = {{1.2f, 1, 2}, {-1.2f, -2, -1}, {3.0f, 3, 3}, {-3.0f, -3, -3}, {-0.5f, -1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Mathf::FloorToInt(c.value), c.floor);
        EXPECT_EQ(Mathf::CeilToInt(c.value), c.ceil);
        EXPECT_EQ(Mathf::Floor(c.value), static_cast<float>(c.floor));
        EXPECT_EQ(Mathf::Ceil(c.value), static_cast<float>(c.ceil));
    }
}

TEST(MathfRounding, ToIntSaturatesAndMapsNaNToZero) {
    const float huge = 1e20f;
    const float infinity = Mathf::Infinity;
    // Converting a float outside int's range, or a NaN, is undefined in C++, so the helpers have
    // to deal with these inputs before any cast. The three share one signature, so a function
    // pointer can run them through the same checks.
    for (int (*convert)(float) : {&Mathf::RoundToInt, &Mathf::FloorToInt, &Mathf::CeilToInt}) {
        EXPECT_EQ(convert(huge), kIntMax);
        EXPECT_EQ(convert(-huge), kIntMin);
        EXPECT_EQ(convert(infinity), kIntMax);
        EXPECT_EQ(convert(-infinity), kIntMin);
        EXPECT_EQ(convert(kNaN), 0);
    }
}

TEST(MathfScalar, SignCountsZeroAsPositive) {
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    // Negative zero compares equal to zero, so it counts as positive although its sign bit is set.
    EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(3.5f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-0.001f), -1.0f);
}

TEST(MathfScalar, AbsOfIntMinSaturates) {
    // The true result, 2147483648, is one more than an int can hold, and negating the minimum
    // would overflow.
    EXPECT_EQ(Mathf::Abs(kIntMin), kIntMax);
    EXPECT_EQ(Mathf::Abs(-7), 7);
    EXPECT_EQ(Mathf::Abs(-2.5f), 2.5f);
}

TEST(MathfScalar, ClampAndInterpolation) {
    EXPECT_EQ(Mathf::Clamp(5.0f, 0.0f, 3.0f), 3.0f);
    EXPECT_EQ(Mathf::Clamp(-1.0f, 0.0f, 3.0f), 0.0f);
    EXPECT_EQ(Mathf::Clamp(7, 0, 3), 3);
    EXPECT_EQ(Mathf::Clamp01(1.5f), 1.0f);

    EXPECT_EQ(Mathf::Lerp(10.0f, 20.0f, 0.25f), 12.5f);
    EXPECT_EQ(Mathf::Lerp(10.0f, 20.0f, 2.0f), 20.0f);
    EXPECT_EQ(Mathf::Lerp(10.0f, 20.0f, -1.0f), 10.0f);
    EXPECT_EQ(Mathf::LerpUnclamped(10.0f, 20.0f, 2.0f), 30.0f);

    EXPECT_EQ(Mathf::InverseLerp(10.0f, 20.0f, 12.5f), 0.25f);
    EXPECT_EQ(Mathf::InverseLerp(10.0f, 20.0f, 30.0f), 1.0f);
    // A reversed range works too: (12.5 - 20) / (10 - 20) = 0.75.
    EXPECT_EQ(Mathf::InverseLerp(20.0f, 10.0f, 12.5f), 0.75f);
    // With equal ends the division would be 0 / 0, so the result is fixed at 0.
    EXPECT_EQ(Mathf::InverseLerp(5.0f, 5.0f, 5.0f), 0.0f);
}

TEST(MathfScalar, ApproximatelyScalesWithMagnitude) {
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
    // A gap of 0.5 passes at a million, where it is tiny in proportion, yet 0.001 fails next to 1.
    // Close to zero the tolerance shrinks so far that 1e-30 already counts as different.
    EXPECT_TRUE(Mathf::Approximately(1e6f, 1e6f + 0.5f));
    EXPECT_FALSE(Mathf::Approximately(1e6f, 1e6f + 5.0f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
    EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-30f));
}

TEST(MathfScalar, MoveTowardsNeverOvershoots) {
    EXPECT_EQ(Mathf::MoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
    EXPECT_EQ(Mathf::MoveTowards(0.0f, -10.0f, 3.0f), -3.0f);
    // Just 1 is left to go, less than the step of 3, so the target itself is returned.
    EXPECT_EQ(Mathf::MoveTowards(9.0f, 10.0f, 3.0f), 10.0f);
    EXPECT_EQ(Mathf::MoveTowards(0.0f, 10.0f, -2.0f), -2.0f);  // a negative step moves away
}

TEST(MathfScalar, SmoothStepEasesInAndOut) {
    EXPECT_EQ(Mathf::SmoothStep(2.0f, 4.0f, 0.0f), 2.0f);
    EXPECT_EQ(Mathf::SmoothStep(2.0f, 4.0f, 1.0f), 4.0f);
    // The standard curve t * t * (3 - 2t) fits these values: 0.5 maps to 0.5, 0.1 to 0.028 and 0.9
    // to 0.972.
    EXPECT_EQ(Mathf::SmoothStep(2.0f, 4.0f, 0.5f), 3.0f);
    EXPECT_EQ(Mathf::SmoothStep(2.0f, 4.0f, 3.0f), 4.0f);
    // Slower than linear near the ends.
    EXPECT_LT(Mathf::SmoothStep(0.0f, 1.0f, 0.1f), 0.1f);
    EXPECT_GT(Mathf::SmoothStep(0.0f, 1.0f, 0.9f), 0.9f);
}

TEST(MathfAngles, DeltaAngleTakesTheShortWayRound) {
    struct Case {
        float current;
        float target;
        float delta;
    };
    // From 10 to 350 is 340 degrees forwards, and taking off a full turn leaves -20. An exact half
    // turn comes out as +180, also from -90 to 90, so results lie above -180 and up to 180.
    const Case cases[] = {{10.0f, 350.0f, -20.0f}, {350.0f, 10.0f, 20.0f}, {0.0f, 180.0f, 180.0f},
                          {0.0f, 540.0f, 180.0f},  {720.0f, 30.0f, 30.0f}, {-90.0f, 90.0f, 180.0f},
                          {45.0f, -45.0f, -90.0f}, {0.0f, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.current << " -> " << c.target);
        EXPECT_NEAR(Mathf::DeltaAngle(c.current, c.target), c.delta, 1e-4f);
    }
}

TEST(MathfAngles, LerpAndMoveTowardsAngleCrossZero) {
    // The result is not wrapped: 350 plus half of the 20 degree difference is 360, not 0.
    EXPECT_NEAR(Mathf::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f, 1e-4f);
    // t is limited to 1, which gives 350 + 20 = 370.
    EXPECT_NEAR(Mathf::LerpAngle(350.0f, 10.0f, 2.0f), 370.0f, 1e-4f);
    EXPECT_NEAR(Mathf::MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f, 1e-4f);
    // When the step covers the remaining 20 degrees, the target comes back as it was passed in, 10
    // and not 370.
    EXPECT_NEAR(Mathf::MoveTowardsAngle(350.0f, 10.0f, 30.0f), 10.0f, 1e-4f);
    EXPECT_NEAR(Mathf::MoveTowardsAngle(10.0f, 350.0f, 5.0f), 5.0f, 1e-4f);
}

TEST(MathfAngles, RepeatAndPingPong) {
    struct Case {
        float t;
        float length;
        float repeat;
        float pingPong;
    };
    // Repeat brings -1 up by one length to 2. PingPong goes up and then down over twice the
    // length: 4 over 3 is one past the turn, so it reads 3 - 1 = 2. At exactly one length Repeat
    // is back at 0 while PingPong is at its peak. A zero length gives 0 for both.
    const Case cases[] = {{7.0f, 3.0f, 1.0f, 1.0f}, {-1.0f, 3.0f, 2.0f, 1.0f}, {4.0f, 3.0f, 1.0f, 2.0f},
                          {3.0f, 3.0f, 0.0f, 3.0f}, {0.5f, 2.0f, 0.5f, 0.5f},  {5.5f, 2.0f, 1.5f, 1.5f},
                          {2.5f, 0.0f, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.t << " over " << c.length);
        EXPECT_NEAR(Mathf::Repeat(c.t, c.length), c.repeat, 1e-5f);
        EXPECT_NEAR(Mathf::PingPong(c.t, c.length), c.pingPong, 1e-5f);
    }
}

TEST(MathfSmoothDamp, SettlesOnTheTargetWithoutOvershoot) {
    float value = 0.0f;
    float velocity = 0.0f;
    float previous = value;
    // 300 frames of a sixtieth make five seconds, many times the smooth time of 0.3. On the way
    // the value may neither pass the target nor step back.
    for (int frame = 0; frame < 300; ++frame) {
        value = Mathf::SmoothDamp(value, 10.0f, velocity, 0.3f, Mathf::Infinity, 1.0f / 60.0f);
        ASSERT_LE(value, 10.0f);
        ASSERT_GE(value, previous);
        previous = value;
    }
    EXPECT_NEAR(value, 10.0f, 1e-3f);
    EXPECT_NEAR(velocity, 0.0f, 1e-2f);
}

TEST(MathfSmoothDamp, RoughlyHalfWayAfterAFractionOfSmoothTime) {
    // A critically damped spring covers most of the way within smoothTime.
    float value = 0.0f;
    float velocity = 0.0f;
    // Thirty frames of a sixtieth add up to 0.5 s, equal to the smoothTime passed. The bounds are
    // loose, so they check the pace and not an exact curve.
    for (int frame = 0; frame < 30; ++frame) {
        value = Mathf::SmoothDamp(value, 1.0f, velocity, 0.5f, Mathf::Infinity, 1.0f / 60.0f);
    }
    EXPECT_GT(value, 0.2f);
    EXPECT_LT(value, 0.8f);
}

TEST(MathfSmoothDamp, MaxSpeedLimitsEachStep) {
    float value = 0.0f;
    float velocity = 0.0f;
    const float dt = 0.1f;
    for (int frame = 0; frame < 10; ++frame) {
        const float before = value;
        // With a limit of 5 units a second and steps of 0.1 s, no step may exceed 0.5; the small
        // extra term allows for float rounding. The target is far enough away for the limit to
        // matter.
        value = Mathf::SmoothDamp(value, 1000.0f, velocity, 1.0f, 5.0f, dt);
        EXPECT_LE(value - before, 5.0f * dt + 1e-4f);
    }
    EXPECT_GT(value, 0.0f);
}

// The usual order is (current, target, velocity, smoothTime, maxSpeed, deltaTime): a call written
// that way must limit the speed with the fifth argument and step by the sixth, or by the frame's
// delta when it is left out. Each row would go wrong with the two swapped.
TEST(MathfSmoothDamp, SpeedLimitComesFifthAndTheTimeStepLastOrFromTheFrame) {
    ScopedLogCapture quiet;
    Runtime runtime;
    // Sets the frame delta that the calls without a time step will use, so it has to come before
    // the table is built.
    runtime.Step(0.1);
    ASSERT_FLOAT_EQ(Time::deltaTime(), 0.1f);
    struct Row {
        const char* call;
        float value;
        float low, high;
    };
    // One velocity for each call, since SmoothDamp updates it in place and a shared one would give
    // the next call a moving start.
    float v1 = 0, v2 = 0, v3 = 0, v4 = 0;
    const Row rows[] = {
        // One unit a second for a frame of 0.1 s: at most 0.1 of the 10 to go.
        {"(0, 10, v, 0.3, maxSpeed 1)", Mathf::SmoothDamp(0.0f, 10.0f, v1, 0.3f, 1.0f), 0.001f, 0.1001f},
        // A sixtieth of a second, no limit: a small first step, far from arriving.
        {"(0, 10, v, 0.3, no limit, 1/60)",
         Mathf::SmoothDamp(0.0f, 10.0f, v2, 0.3f, Mathf::Infinity, 1.0f / 60.0f), 0.001f, 1.0f},
        // The frame's 0.1 s when left out: the same as giving it.
        {"(0, 10, v, 0.3) against (..., no limit, 0.1)",
         Mathf::SmoothDamp(0.0f, 10.0f, v3, 0.3f) -
             Mathf::SmoothDamp(0.0f, 10.0f, v4, 0.3f, Mathf::Infinity, 0.1f),
         0.0f, 0.0f},
    };
    for (const Row& row : rows) {
        // The lower bounds show that the first two calls moved at all. The third row holds a
        // difference of two results, so its bounds of zero demand exact equality.
        EXPECT_GE(row.value, row.low) << row.call;
        EXPECT_LE(row.value, row.high) << row.call;
    }
    // The velocities must match as well, or the two forms would drift apart on the next frame.
    EXPECT_EQ(v3, v4);

    Vector3 velocity;
    const Vector3 limited = Vector3::SmoothDamp(Vector3::zero, Vector3(0, 0, 10), velocity, 0.3f, 1.0f);
    EXPECT_GT(limited.z, 0.001f);
    EXPECT_LE(limited.magnitude(), 0.1001f);
    Vector3 byFrame, given;
    // Compared exactly: both calls should run the same arithmetic with the same 0.1 s, so no
    // tolerance is needed.
    EXPECT_TRUE(Vector3::SmoothDamp(Vector3::zero, Vector3(3, 4, 0), byFrame, 0.3f)
                    .Equals(Vector3::SmoothDamp(Vector3::zero, Vector3(3, 4, 0), given, 0.3f, Mathf::Infinity,
                                                0.1f)));
}

TEST(MathfSmoothDamp, ZeroTimeStepChangesNothingAndStaysFinite) {
    float velocity = 2.0f;
    EXPECT_EQ(Mathf::SmoothDamp(1.0f, 5.0f, velocity, 0.2f, Mathf::Infinity, 0.0f), 1.0f);
    // Working out a velocity by dividing by a zero time step would give NaN or infinity, and that
    // would spoil later calls through the reference.
    EXPECT_TRUE(std::isfinite(velocity));

    float atRest = 0.0f;
    EXPECT_EQ(Mathf::SmoothDamp(5.0f, 5.0f, atRest, 0.2f, Mathf::Infinity, 0.0f), 5.0f);
    EXPECT_EQ(atRest, 0.0f);
}

TEST(MathfPowersOfTwo, NextPowerOfTwo) {
    struct Case {
        int value;
        int next;
    };
    // Zero and negative inputs give 0, and a power of two is returned unchanged. 1 << 30 is the
    // largest power of two an int can hold.
    const Case cases[] = {{-5, 0},
                          {0, 0},
                          {1, 1},
                          {2, 2},
                          {3, 4},
                          {5, 8},
                          {1000, 1024},
                          {1024, 1024},
                          {1 << 30, 1 << 30},
                          {(1 << 29) + 1, 1 << 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Mathf::NextPowerOfTwo(c.value), c.next);
    }
    // The next power would be 1 << 31, which does not fit, so this throws instead of returning a
    // wrong number.
    EXPECT_THROW(Mathf::NextPowerOfTwo((1 << 30) + 1), std::out_of_range);
    EXPECT_THROW(Mathf::NextPowerOfTwo(kIntMax), std::out_of_range);
}

TEST(MathfPowersOfTwo, IsPowerOfTwo) {
    for (const int yes : {1, 2, 4, 64, 1 << 30}) {
        EXPECT_TRUE(Mathf::IsPowerOfTwo(yes)) << yes;
    }
    // kIntMin has a single bit set and 0 has none, so a test on the bits alone could let them
    // through; the value must also be positive.
    for (const int no : {0, 3, 6, 65, -2, kIntMin, kIntMax}) {
        EXPECT_FALSE(Mathf::IsPowerOfTwo(no)) << no;
    }
}

TEST(MathfFunctions, ConstantsAndWrappers) {
    EXPECT_NEAR(90.0f * Mathf::Deg2Rad, Mathf::PI / 2.0f, 1e-7f);
    EXPECT_NEAR(Mathf::PI * Mathf::Rad2Deg, 180.0f, 1e-4f);
    // This is the smallest positive float, unlike the C++ numeric_limits epsilon, which is the gap
    // between 1 and the next value.
    EXPECT_GT(Mathf::Epsilon, 0.0f);
    EXPECT_EQ(Mathf::Epsilon / 2.0f, 0.0f);  // nothing positive is smaller
    // The base is the second argument: 2 to the power 3 is 8. With one argument the logarithm is
    // natural, the inverse of Exp.
    EXPECT_NEAR(Mathf::Log(8.0f, 2.0f), 3.0f, 1e-6f);
    EXPECT_NEAR(Mathf::Log(Mathf::Exp(2.0f)), 2.0f, 1e-6f);
    // y comes first, so this is the point (-1, 1) in the second quadrant, at 135 degrees. A plain
    // arctangent of y / x would give -45.
    EXPECT_NEAR(Mathf::Atan2(1.0f, -1.0f), 0.75f * Mathf::PI, 1e-6f);
    EXPECT_NEAR(Mathf::Pow(2.0f, 10.0f), 1024.0f, 1e-3f);
}

}  // namespace
}  // namespace Engine
