/*
 * Checks the numeric helpers of KUtil (constants, easing curves with scale and offset,
 * interpolation, stepping toward a target, random draws) and the two small stateful classes
 * LerpHelper and TimerHelper. Most tests walk a table of rows with expected numbers worked out
 * beforehand, while the plain curves are held against the engine's own ease function through a
 * shift of the enum. The random tests share the engine's static generator, so they seed it before
 * their first draw and seed it again wherever the same sequence has to come out twice.
 */
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "framework/util/KUtil.h"
#include "framework/util/LerpHelper.h"
#include "framework/util/TimerHelper.h"
#include "platform/math/Random.h"
#include "platform/tweens/Ease.h"

#include <gtest/gtest.h>

namespace Oskel {
namespace {

using Curve = eEaseCurveType;

// Max stands one past the last curve, so the indices 0 to kCurveCount - 1 cover the list. A curve
// added before Max joins the loops below by itself, but then needs its engine counterpart at the
// matching place.
constexpr int kCurveCount = static_cast<int>(Curve::Max);

// There is no range check here; the loops keep index below kCurveCount.
Curve CurveAt(int index) {
    return static_cast<Curve>(index);
}

// The engine's tween eases list the same curves in the same order after Linear.
Engine::Ease MatchingEase(Curve curve) {
    // Curve 0 becomes engine value 1. Reordering either enum would still compile and silently
    // compare different curves.
    return static_cast<Engine::Ease>(static_cast<int>(curve) + 1);
}

// True for the expo and elastic families, whose values at rates 0 and 1 are compared for equality
// instead of within a tolerance. Both conditions are ranges over the enum's numbers, so they hold
// only while the members of a family stay next to each other.
bool EndIsPinned(Curve curve) {
    const int index = static_cast<int>(curve);
    return (index >= static_cast<int>(Curve::EaseInExpo) &&
            index <= static_cast<int>(Curve::EaseInOutExpo)) ||
           (index >= static_cast<int>(Curve::EaseInElastic) &&
            index <= static_cast<int>(Curve::EaseInOutElastic));
}

TEST(KUtilConstants, AreTheExactSinglePrecisionNumbers) {
    // The bit patterns of the nine-digit decimals, worked out apart from this code.
    struct Row {
        const char* name;
        float value;
        std::uint32_t bits;
    };
    // Bits are given so that the expected side does not pass through the same decimal parsing as
    // the constant. For example 0x40f20000 is 1.890625 * 4 = 7.5625 and 0x40300000 is 1.375 * 2 =
    // 2.75.
    const std::vector<Row> rows = {
        {"PI", KUtil::PI, 0x40490fdbu},
        {"HALF_PI", KUtil::HALF_PI, 0x3fc90fdbu},
        {"TWO_PI", KUtil::TWO_PI, 0x40c90fdbu},
        {"QUARTER_PI", KUtil::QUARTER_PI, 0x3f490fdbu},
        {"OVER_SIX_PI", KUtil::OVER_SIX_PI, 0x3f060a92u},
        {"n1", KUtil::n1, 0x40f20000u},
        {"d1", KUtil::d1, 0x40300000u},
        {"c1", KUtil::c1, 0x3fd9cd60u},
        {"c2", KUtil::c2, 0x402612ffu},
        {"c3", KUtil::c3, 0x402ce6b0u},
        {"c4", KUtil::c4, 0x40060a92u},
        // One ulp above the float nearest 2 pi / 4.5: the factor as it was computed in single precision.
        {"c5", KUtil::c5, 0x3fb2b8c3u},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(std::bit_cast<std::uint32_t>(row.value), row.bits) << row.name;
    }
}

TEST(KUtilEaseCurve, EveryCurveWithoutScaleOrOffsetIsTheStandardEase) {
    const std::vector<float> rates = {0.0f, 0.1f, 0.25f, 0.5f, 0.75f, 0.9f, 1.0f};
    for (int index = 0; index < kCurveCount; ++index) {
        const Curve curve = CurveAt(index);
        for (float t : rates) {
            // X = 1 and Y = 0 leave a curve in its plain form, whether the scale acts on its input
            // or on its output.
            const float value = KUtil::GetEaseCurveValue(curve, t, 1.0f, 0.0f);
            const float expected = Engine::EvaluateEase(MatchingEase(curve), t);
            if (EndIsPinned(curve) && (t == 0.0f || t == 1.0f)) {
                EXPECT_EQ(value, expected) << "curve " << index << " at " << t << " is given exactly";
            } else {
                // The tolerance leaves room for two implementations that round differently on the
                // way.
                EXPECT_NEAR(value, expected, 2e-6f) << "curve " << index << " at " << t;
            }
        }
    }
}

TEST(KUtilEaseCurve, RatesOutsideTheUnitRangeAndNaNAreClamped) {
    for (int index = 0; index < kCurveCount; ++index) {
        const Curve curve = CurveAt(index);
        // The end values come from the function itself, so this test is about clamping alone.
        // Equality can be exact because a clamped rate is the same input as the end it was clamped
        // to.
        const float atZero = KUtil::GetEaseCurveValue(curve, 0.0f, 1.0f, 0.0f);
        const float atOne = KUtil::GetEaseCurveValue(curve, 1.0f, 1.0f, 0.0f);
        EXPECT_EQ(KUtil::GetEaseCurveValue(curve, 1.7f, 1.0f, 0.0f), atOne) << "curve " << index;
        EXPECT_EQ(KUtil::GetEaseCurveValue(curve, -3.0f, 1.0f, 0.0f), atZero) << "curve " << index;
        // NaN fails every ordered comparison, so a clamp made of plain less-than and greater-than
        // tests would let it through into the curve.
        const float nan =
            KUtil::GetEaseCurveValue(curve, std::numeric_limits<float>::quiet_NaN(), 1.0f, 0.0f);
        EXPECT_EQ(nan, atZero) << "curve " << index << ": a NaN rate reads as 0";
    }
}

// Covers the value just past the list, one below it and one far beyond it; the enum is no guard,
// since a cast can put such numbers into it.
TEST(KUtilEaseCurve, ValuesOutsideTheListReadAsInSine) {
    for (float t : {0.0f, 0.3f, 0.5f, 0.8f, 1.0f}) {
        const float inSine = KUtil::GetEaseCurveValue(Curve::EaseInSine, t, 1.0f, 0.0f);
        EXPECT_EQ(KUtil::GetEaseCurveValue(Curve::Max, t, 1.0f, 0.0f), inSine) << t;
        EXPECT_EQ(KUtil::GetEaseCurveValue(static_cast<Curve>(-1), t, 1.0f, 0.0f), inSine) << t;
        EXPECT_EQ(KUtil::GetEaseCurveValue(static_cast<Curve>(1000), t, 1.0f, 0.0f), inSine) << t;
    }
}

// One row per curve family with X or Y away from 1 and 0, each value worked out by hand: X scales
// the input of most curves (u = t X) but the output of the plain in-power curves and in-back, the
// in-out curves choose their half on t, and the exact ends of expo and elastic ignore Y.
TEST(KUtilEaseCurve, ScaleAndOffsetActAsEachCurveFamilyDefinesThem) {
    struct Row {
        const char* what;
        Curve curve;
        float t, X, Y;
        float expected;
    };
    const float halfRoot2 = std::sqrt(2.0f) / 2.0f;
    // In-out-quad at t = 0.6 with X = 0.5: t picks the second half and u = 0.3 goes into it, 1 -
    // (2 - 2 * 0.3)^2 / 2 = 1 - 0.98 = 0.02. Out-bounce at 0.5: the parabola 7.5625 * (0.5 - 1.5 /
    // 2.75)^2 is 0.015625, plus the step of 0.75 gives 0.765625; X = 2 doubles the first part
    // alone, giving 0.78125.
    const std::vector<Row> rows = {
        {"sine: input scale (u = 0.5)", Curve::EaseOutSine, 0.25f, 2.0f, 0.0f, halfRoot2},
        {"sine: offset added", Curve::EaseOutSine, 0.5f, 1.0f, 0.5f, halfRoot2 + 0.5f},
        {"in-quad: output scale", Curve::EaseInQuad, 0.5f, 2.0f, 0.0f, 0.5f},
        {"in-quad at 0 keeps the offset", Curve::EaseInQuad, 0.0f, 1.0f, 5.0f, 5.0f},
        {"out-quad: input scale", Curve::EaseOutQuad, 0.25f, 2.0f, 0.0f, 0.75f},
        {"in-out-quad: second half chosen by t = 0.6, though u = 0.3", Curve::EaseInOutQuad, 0.6f, 0.5f, 0.0f,
         0.02f},
        {"in-cubic: output scale", Curve::EaseInCubic, 0.5f, 3.0f, 0.0f, 0.375f},
        {"out-quart: input scale", Curve::EaseOutQuart, 0.25f, 2.0f, 0.0f, 0.9375f},
        {"in-out-quint: first half scales the output", Curve::EaseInOutQuint, 0.25f, 2.0f, 0.0f, 0.03125f},
        {"in-expo: input scale", Curve::EaseInExpo, 0.25f, 2.0f, 0.0f, 0.03125f},
        {"in-expo at 0 is exactly 0 despite the offset", Curve::EaseInExpo, 0.0f, 1.0f, 5.0f, 0.0f},
        {"in-expo at 1 is not pinned: the offset counts", Curve::EaseInExpo, 1.0f, 1.0f, 5.0f, 6.0f},
        {"out-expo at 1 is exactly 1 despite the offset", Curve::EaseOutExpo, 1.0f, 1.0f, 5.0f, 1.0f},
        {"in-circ: input scale", Curve::EaseInCirc, 0.25f, 2.0f, 0.0f, 1.0f - std::sqrt(0.75f)},
        {"in-back: output scale", Curve::EaseInBack, 0.5f, 2.0f, 0.0f, -0.17539501f},
        {"out-back: input scale", Curve::EaseOutBack, 0.25f, 2.0f, 0.0f, 1.08769751f},
        {"out-elastic: input scale (u = 0.1: half of sin(pi/6))", Curve::EaseOutElastic, 0.05f, 2.0f, 0.0f,
         1.25f},
        {"in-elastic at 1 is exactly 1 despite the offset", Curve::EaseInElastic, 1.0f, 1.0f, 3.0f, 1.0f},
        {"out-bounce at 0.5", Curve::EaseOutBounce, 0.5f, 1.0f, 0.0f, 0.765625f},
        {"out-bounce at 1", Curve::EaseOutBounce, 1.0f, 1.0f, 0.0f, 1.0f},
        {"out-bounce: X scales the parabola only", Curve::EaseOutBounce, 0.5f, 2.0f, 0.0f, 0.78125f},
        {"in-bounce: input scale", Curve::EaseInBounce, 0.25f, 2.0f, 0.0f, 0.234375f},
        {"in-quart at 0.5", Curve::EaseInQuart, 0.5f, 1.0f, 0.0f, 0.0625f},
        {"in-cubic at 0.5", Curve::EaseInCubic, 0.5f, 1.0f, 0.0f, 0.125f},
    };
    for (const Row& row : rows) {
        EXPECT_NEAR(KUtil::GetEaseCurveValue(row.curve, row.t, row.X, row.Y), row.expected, 2e-6f)
            << row.what;
    }
    // The table allows an error of 2e-6, so two of the exact ends are asked for again without one.
    EXPECT_EQ(KUtil::GetEaseCurveValue(Curve::EaseInExpo, 0.0f, 1.0f, 5.0f), 0.0f);
    EXPECT_EQ(KUtil::GetEaseCurveValue(Curve::EaseOutBounce, 1.0f, 1.0f, 0.0f), 1.0f);
    // In-quad at 0.5 is 0.25, and the inverse value is 1 - 0.25.
    EXPECT_EQ(KUtil::GetEaseCurveInverseValue(Curve::EaseInQuad, 0.5f, 1.0f, 0.0f), 0.75f);
}

TEST(KUtilInterpolation, LerpsAreUnclampedAndTheSmoothCurvesRunFromZeroToOne) {
    // 2 + (4 - 2) * 1.5 = 5: a rate beyond 1 carries on along the line, and InverseLerp leads from
    // 5 back to the same 1.5.
    EXPECT_EQ(KUtil::Lerp(2.0f, 4.0f, 1.5f), 5.0f);
    EXPECT_EQ(KUtil::Lerp(2.0f, 4.0f, -0.5f), 1.0f);
    EXPECT_EQ(KUtil::InverseLerp(2.0f, 4.0f, 5.0f), 1.5f);
    EXPECT_EQ(KUtil::InverseLerp(3.0f, 3.0f, 7.0f), 0.0f) << "equal ends divide by nothing";
    // The sine is moved from -1..1 into 0..1: (0 + 1) / 2 = 0.5 and (1 + 1) / 2 = 1.
    EXPECT_FLOAT_EQ(KUtil::Sin01(0.0f), 0.5f);
    EXPECT_FLOAT_EQ(KUtil::Sin01(KUtil::HALF_PI), 1.0f);
    EXPECT_NEAR(KUtil::SmoothLerp2(0.0f), 0.0f, 1e-7f);
    EXPECT_FLOAT_EQ(KUtil::SmoothLerp2(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(KUtil::SmoothLerp2(1.0f), 1.0f);
    // A quarter sine, 90 t degrees, clamped to the unit range.
    EXPECT_EQ(KUtil::SmoothLerp(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(KUtil::SmoothLerp(1.0f / 3.0f), 0.5f);
    EXPECT_FLOAT_EQ(KUtil::SmoothLerp(1.0f), 1.0f);
    // Without the clamp a rate of 4 would mean 360 degrees, whose sine is 0 and not 1.
    EXPECT_FLOAT_EQ(KUtil::SmoothLerp(4.0f), 1.0f);
    EXPECT_EQ(KUtil::SmoothLerp(-2.0f), 0.0f);
}

// The turn is k = speed * dt, at most 1, times an aim that lies 45 degrees beyond the target. From
// 0 to 90 with k = 0.5 the aim is 135 and the result 67.5. A step that would pass the target ends
// on it instead.
TEST(KUtilInterpolation, LerpAngleAimsPastTheTargetAndSnapsWhenItWouldPassIt) {
    struct Row {
        float current, target, speed, dt;
        float expected;
        const char* what;
    };
    // For 170 the aim of 170 + 45 = 215 is over half a turn, so 360 - 215 = 145 is used and half
    // of it is 72.5. From 350 to 10 the short way is 20 up, and the result 370 is not brought back
    // below 360, which callers have to expect.
    const std::vector<Row> rows = {
        {350.0f, 10.0f, 1.0f, 1.0f, 370.0f, "k = 1 passes the target: snaps to current + 20, not wrapped"},
        {0.0f, 170.0f, 1.0f, 0.5f, 72.5f, "aim 145 (360 - 215), half of it"},
        {0.0f, 90.0f, 1.0f, 0.5f, 67.5f, "aim 135, half of it"},
        {90.0f, 0.0f, 2.0f, 0.25f, 22.5f, "turning down: aim -135, half of it"},
        {0.0f, 30.0f, 10.0f, 1.0f, 30.0f, "k clamped to 1: aim 75 passes 30, snaps"},
        {45.0f, 45.0f, 1.0f, 1.0f, 45.0f, "already there"},
        {10.0f, 20.0f, 1.0f, 0.0f, 10.0f, "no time, no turn"},
    };
    for (const Row& row : rows) {
        EXPECT_FLOAT_EQ(KUtil::LerpAngle(row.current, row.target, row.speed, row.dt), row.expected)
            << row.what;
    }
}

TEST(KUtilInterpolation, StepsTowardATargetLandOnIt) {
    EXPECT_FLOAT_EQ(KUtil::IncrementValueTowardTarget(0.0f, 2.0f, 0.1f, 1.0f), 0.2f);
    // The arguments are current, speed, dt and target. The step is 2 * 0.1 = 0.2, so 0.9 would
    // reach 1.1; the target itself is returned, hence the exact comparison.
    EXPECT_EQ(KUtil::IncrementValueTowardTarget(0.9f, 2.0f, 0.1f, 1.0f), 1.0f);
    // The speed stays positive when going down: the side on which the target lies gives the
    // direction.
    EXPECT_FLOAT_EQ(KUtil::IncrementValueTowardTarget(1.0f, 2.0f, 0.1f, 0.0f), 0.8f);
    EXPECT_EQ(KUtil::IncrementValueTowardTarget(3.0f, 2.0f, 0.1f, 3.0f), 3.0f);

    // The length 5 grows by 1 * 1 to 6, so the vector is scaled by 6 / 5 and keeps its direction.
    const Engine::Vector3 grown =
        KUtil::IncrementVectorLengthTowardTargetLength({3, 4, 0}, 1.0f, 1.0f, 10.0f);
    EXPECT_EQ(grown, Engine::Vector3(3.6f, 4.8f, 0));
    // A step of 10 would carry the length from 5 past 2, so it stops at 2.
    const Engine::Vector3 shrunk =
        KUtil::IncrementVectorLengthTowardTargetLength({0, 0, 5}, 10.0f, 1.0f, 2.0f);
    EXPECT_EQ(shrunk, Engine::Vector3(0, 0, 2));
    // A zero vector has no direction to grow along: it stays zero rather than turning into NaNs.
    const Engine::Vector3 zero = KUtil::IncrementVectorLengthTowardTargetLength({0, 0, 0}, 1.0f, 1.0f, 3.0f);
    EXPECT_TRUE(zero.Equals(Engine::Vector3::zero)) << zero;
    EXPECT_TRUE(KUtil::Times({1, 2, 3}, {4, 5, -6}).Equals({4, 10, -18}));
}

TEST(KUtilRandom, IntegerRangesNeverReachTheirMaximumAndEqualEndsDrawNothing) {
    Engine::Random::InitState(7);
    std::vector<int> seen(3, 0);
    for (int i = 0; i < 3000; ++i) {
        const int value = KUtil::RandomRange(0, 3);
        // These are ASSERTs because value indexes seen next: one out of range has to end the test
        // before it writes outside the vector.
        ASSERT_GE(value, 0);
        ASSERT_LT(value, 3);
        ++seen[static_cast<std::size_t>(value)];
    }
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
    EXPECT_GT(seen[2], 0);

    Engine::Random::InitState(11);
    // This is the first draw after seed 11. Had either equal-ended call below used up a draw, the
    // value read after them would be the second one.
    const float next = Engine::Random::value();
    Engine::Random::InitState(11);
    EXPECT_EQ(KUtil::RandomRange(5, 5), 5);
    EXPECT_EQ(KUtil::RandomRange(2.5f, 2.5f), 2.5f);
    EXPECT_EQ(Engine::Random::value(), next) << "equal ends give the end without a draw";

    for (int i = 0; i < 1000; ++i) {
        const float value = KUtil::RandomRange(-1.0f, 2.0f);
        ASSERT_GE(value, -1.0f);
        // The float form may return its maximum, unlike the integer form above.
        ASSERT_LE(value, 2.0f);
    }
}

TEST(KUtilRandom, RatesInPercentAndFractions) {
    Engine::Random::InitState(3);
    int zeroHits = 0;
    int fullHits = 0;
    int halfHits = 0;
    int noFractionHits = 0;
    for (int i = 0; i < 2000; ++i) {
        // The argument's type picks the overload: an int is a percentage and a float a fraction,
        // so 0 and 0.0f reach different functions.
        zeroHits += KUtil::RandomRate(0) ? 1 : 0;
        fullHits += KUtil::RandomRate(100) ? 1 : 0;
        halfHits += KUtil::RandomRate(50) ? 1 : 0;
        noFractionHits += KUtil::RandomRate(0.0f) ? 1 : 0;
    }
    EXPECT_EQ(zeroHits, 0);
    EXPECT_EQ(fullHits, 2000);
    EXPECT_EQ(noFractionHits, 0);
    // About 1000 hits are expected with a standard deviation near 22, so a margin of 200 is far
    // beyond chance.
    EXPECT_GT(halfHits, 800);
    EXPECT_LT(halfHits, 1200);
}

TEST(KUtilRandom, VectorsDrawXThenYThenZ) {
    // a, b and c are the first three draws after this seed. The generator is set back before each
    // call, so the call has to use the same draws in the same order; a draw becomes (draw - 0.5) *
    // size, centred on zero.
    constexpr std::uint32_t kSeed = 2024;
    Engine::Random::InitState(kSeed);
    const float a = Engine::Random::value();
    const float b = Engine::Random::value();
    const float c = Engine::Random::value();

    Engine::Random::InitState(kSeed);
    EXPECT_TRUE(KUtil::RandomVector3(Engine::Vector3(2, 4, 8))
                    .Equals({(a - 0.5f) * 2, (b - 0.5f) * 4, (c - 0.5f) * 8}));
    Engine::Random::InitState(kSeed);
    // The ground form takes z from the second draw, not the third: no draw is spent on y.
    EXPECT_TRUE(KUtil::RandomVectorXZ(2.0f, 4.0f, false).Equals({(a - 0.5f) * 2, 0, (b - 0.5f) * 4}));
    Engine::Random::InitState(kSeed);
    EXPECT_TRUE(KUtil::RandomRange(Engine::Vector3(10, 20, 30), Engine::Vector3(2, 2, 2))
                    .Equals({10 + (a - 0.5f) * 2, 20 + (b - 0.5f) * 2, 30 + (c - 0.5f) * 2}));
    Engine::Random::InitState(kSeed);
    // With a centre given, y stays that of the centre.
    EXPECT_TRUE(KUtil::RandomVectorXZ(Engine::Vector3(1, 1, 1), 4.0f)
                    .Equals({1 + (a - 0.5f) * 4, 1, 1 + (b - 0.5f) * 4}));

    Engine::Random::InitState(kSeed);
    const Engine::Vector3 unit = KUtil::RandomVectorXZ(6.0f, true);
    EXPECT_NEAR(unit.magnitude(), 1.0f, 1e-6f);
    EXPECT_EQ(unit.y, 0.0f);
    // The ratio of x to z cancels both the size 6 and the normalisation, leaving the two raw
    // draws.
    EXPECT_NEAR(unit.x / unit.z, (a - 0.5f) / (b - 0.5f), 1e-4f) << "the drawn direction is kept";
}

TEST(KUtilRandom, ValuesFillTheArrayFirstToLast) {
    Engine::Random::InitState(99);
    std::vector<int> expected;
    for (int i = 0; i < 5; ++i) {
        expected.push_back(Engine::Random::Range(10, 20));
    }
    Engine::Random::InitState(99);
    // -1 lies outside 10 to 19, so an element left unwritten would show.
    std::vector<int> values(5, -1);
    KUtil::RandomValues(values, 10, 20);
    EXPECT_EQ(values, expected);
}

TEST(LerpHelperTest, SlidesFromTheStartToTheTargetOverUnitTime) {
    LerpHelper helper;
    EXPECT_EQ(helper.Value(), 0.0f);
    helper.SetTarget(10.0f, 20.0f);
    EXPECT_EQ(helper.Value(), 0.0f) << "setting a target does not move the value";
    // Lerp adds its argument to the progress: 0.25 gives 10 + 10 * 0.25 = 12.5, and another 0.25
    // makes 0.5 and 15.
    EXPECT_EQ(helper.Lerp(0.25f), 12.5f);
    EXPECT_EQ(helper.Lerp(0.25f), 15.0f);
    EXPECT_EQ(helper.Lerp(5.0f), 20.0f) << "progress stops at 1";
    helper.SetTarget(20.0f, 0.0f);
    EXPECT_EQ(helper.Value(), 20.0f);
    EXPECT_EQ(helper.Lerp(-1.0f), 20.0f) << "progress stops at 0";
    // The stored progress itself is held at 0. Had it gone to -1, adding 0.5 would still leave it
    // below 0 and the value at 20; from 0 it gives 20 - 20 * 0.5 = 10.
    EXPECT_EQ(helper.Lerp(0.5f), 10.0f);
}

TEST(TimerHelperTest, FiresOncePerUpdateStrictlyBeyondTheIntervalAndKeepsTheRemainder) {
    struct Row {
        const char* what;
        float interval;
        std::vector<float> steps;
        std::vector<bool> fires;
    };
    // With steps of 0.4 the time runs 0.4, 0.8, 1.2: the third fires and keeps 0.2, so the fourth
    // reaches only 0.6. A negative interval has to count as 0, because a step of 0 would otherwise
    // exceed it and fire.
    const std::vector<Row> rows = {
        {"2.5 s on a 1 s timer fires once and keeps 0.5: 0.5 more only reaches the interval",
         1.0f,
         {2.5f, 0.5f, 0.01f},
         {true, false, true}},
        {"exactly the interval does not fire", 1.0f, {1.0f, 0.0f}, {false, false}},
        {"steps accumulate", 1.0f, {0.4f, 0.4f, 0.4f, 0.4f}, {false, false, true, false}},
        {"a whole number of intervals leaves nothing over", 0.5f, {5.0f, 0.5f, 0.01f}, {true, false, true}},
        {"interval 0 fires on every step that adds time",
         0.0f,
         {0.1f, 0.0f, 0.1f, 0.1f},
         {true, false, true, true}},
        {"a negative interval behaves as 0", -1.0f, {0.1f, 0.0f, 0.2f}, {true, false, true}},
    };
    for (const Row& row : rows) {
        // A fresh timer for each row, since left-over time would carry into the next one.
        TimerHelper timer(row.interval);
        std::vector<bool> fires;
        for (float step : row.steps) {
            fires.push_back(timer.Update(step));
        }
        EXPECT_EQ(fires, row.fires) << row.what;
    }
}

}  // namespace
}  // namespace Oskel
