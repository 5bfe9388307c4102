#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "platform/math/Random.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

// The generator is shared by the whole program, so every test seeds it first.
class RandomTest : public ::testing::Test {
protected:
    void SetUp() override { Random::InitState(20240611u); }
};

std::vector<float> MixedSequence() {
    std::vector<float> values;
    for (int i = 0; i < 50; ++i) {
        values.push_back(Random::value());
        values.push_back(Random::Range(-3.0f, 8.0f));
        values.push_back(static_cast<float>(Random::Range(1, 7)));
        values.push_back(Random::onUnitSphere().x);
    }
    return values;
}

TEST_F(RandomTest, SameSeedSameSequence) {
    Random::InitState(7);
    const std::vector<float> first = MixedSequence();
    Random::InitState(7);
    EXPECT_EQ(MixedSequence(), first);
    Random::InitState(8);
    EXPECT_NE(MixedSequence(), first);
}

TEST_F(RandomTest, ValueIsTheRawDrawOverTheLargestDraw) {
    // The mapping is our own, on top of mt19937's standard-fixed output, so a seed gives the same
    // numbers with every standard library.
    std::mt19937 reference(12345u);
    Random::InitState(12345u);
    for (int i = 0; i < 100; ++i) {
        const double expected = static_cast<double>(reference()) / 4294967295.0;
        ASSERT_EQ(Random::value(), static_cast<float>(expected)) << i;
    }
}

TEST_F(RandomTest, DiceRollsArePinnedForASeed) {
    // A seeded match must replay identically everywhere; this pins the integer mapping.
    Random::InitState(42u);
    std::vector<int> rolls;
    for (int i = 0; i < 12; ++i) {
        rolls.push_back(Random::Range(1, 7));
    }
    std::mt19937 reference(42u);
    std::vector<int> expected;
    for (int i = 0; i < 12; ++i) {
        // 2^32 mod 6 = 4: the four lowest draws are rejected to keep the faces equally likely.
        std::uint32_t draw = 0;
        do {
            draw = reference();
        } while (draw < 4u);
        expected.push_back(1 + static_cast<int>(draw % 6u));
    }
    EXPECT_EQ(rolls, expected);
}

TEST_F(RandomTest, ValueStaysInTheUnitInterval) {
    for (int i = 0; i < 10000; ++i) {
        const float v = Random::value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
    }
}

TEST_F(RandomTest, FloatRangeIncludesBothEnds) {
    // Between two adjacent floats every draw rounds to one end or the other: both must come up,
    // nothing else may.
    const float lo = 1.0f;
    const float hi = std::nextafter(1.0f, 2.0f);
    int low = 0;
    int high = 0;
    for (int i = 0; i < 1000; ++i) {
        const float v = Random::Range(lo, hi);
        ASSERT_TRUE(v == lo || v == hi) << v;
        (v == lo ? low : high) += 1;
    }
    EXPECT_GT(low, 0);
    EXPECT_GT(high, 0);
}

TEST_F(RandomTest, FloatRangeBoundsInEitherOrder) {
    struct Case {
        float a;
        float b;
    };
    const Case cases[] = {{-2.0f, 5.0f}, {5.0f, -2.0f}, {0.1f, 0.7f}, {-1e30f, 1e30f}, {3.0f, 3.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << ", " << c.b);
        const float lo = std::fmin(c.a, c.b);
        const float hi = std::fmax(c.a, c.b);
        float smallest = hi;
        float largest = lo;
        for (int i = 0; i < 2000; ++i) {
            const float v = Random::Range(c.a, c.b);
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
            smallest = std::fmin(smallest, v);
            largest = std::fmax(largest, v);
        }
        // Spread over the interval, not stuck at one end.
        EXPECT_LE(smallest, lo + (hi - lo) * 0.01f);
        EXPECT_GE(largest, hi - (hi - lo) * 0.01f);
    }
}

TEST_F(RandomTest, IntRangeExcludesTheMaximum) {
    int counts[3] = {0, 0, 0};
    for (int i = 0; i < 3000; ++i) {
        const int v = Random::Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        ++counts[v];
    }
    for (const int count : counts) {
        EXPECT_GT(count, 850);  // about 1000 each
    }
    for (int i = 0; i < 200; ++i) {
        const int v = Random::Range(-3, -1);
        ASSERT_TRUE(v == -3 || v == -2) << v;
    }
    for (int i = 0; i < 200; ++i) {
        ASSERT_EQ(Random::Range(9, 10), 9);
    }
}

TEST_F(RandomTest, IntRangeWithAnEmptySpanReturnsMinWithoutDrawing) {
    Random::InitState(99);
    const float expected = Random::value();
    Random::InitState(99);
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 2), 5);
    EXPECT_EQ(Random::Range(std::numeric_limits<int>::max(), std::numeric_limits<int>::min()),
              std::numeric_limits<int>::max());
    EXPECT_EQ(Random::value(), expected);
}

TEST_F(RandomTest, IntRangeHandlesTheWholeIntSpan) {
    const int lo = std::numeric_limits<int>::min();
    const int hi = std::numeric_limits<int>::max();
    bool sawNegative = false;
    bool sawPositive = false;
    for (int i = 0; i < 200; ++i) {
        const int v = Random::Range(lo, hi);
        ASSERT_LT(v, hi);
        sawNegative = sawNegative || v < 0;
        sawPositive = sawPositive || v > 0;
    }
    EXPECT_TRUE(sawNegative);
    EXPECT_TRUE(sawPositive);
}

TEST_F(RandomTest, GeometricSamplesStayInShape) {
    Vector3 sphereSum;
    for (int i = 0; i < 2000; ++i) {
        ASSERT_LE(Random::insideUnitCircle().sqrMagnitude(), 1.0f);
        ASSERT_LE(Random::insideUnitSphere().sqrMagnitude(), 1.0f);
        const Vector3 onSphere = Random::onUnitSphere();
        ASSERT_NEAR(onSphere.magnitude(), 1.0f, 1e-6f);
        sphereSum += onSphere;
        const Quaternion q = Random::rotation();
        ASSERT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-6f);
    }
    // No preferred direction: the mean of 2000 unit vectors is near the centre.
    EXPECT_LT((sphereSum / 2000.0f).magnitude(), 0.1f);
}

}  // namespace
}  // namespace Engine
