/*
 * Throws a simulated die on a headless host and checks where, when and on which value it comes to
 * rest. One fixture keeps a single board and die for the whole batch, and each throw reseeds the
 * random generator, resets the die and steps frames until the body sleeps or time runs out. The
 * results are judged as a batch, so a few slow or cocked throws are allowed, but leaving the board
 * or never settling ends the test. A separate test builds a fresh world for each run and compares
 * results exactly.
 */
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <tuple>

#include "platform/core/Time.h"
#include "platform/host/HeadlessHost.h"
#include "platform/math/Random.h"
#include "platform/scene/Runtime.h"
#include "tests/support/DiceRig.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

constexpr int kFramesPerSecond = 50;  // one fixed step per frame
// At 50 frames a second this is 150 frames. A throw that exceeds it only lowers the batch's share
// of timely throws, while one still awake after the 500 frames below ends the test.
constexpr int kSettleBudgetFrames = 3 * kFramesPerSecond;
constexpr int kGiveUpFrames = 10 * kFramesPerSecond;

// PENNYROAD_DICE_THROWS overrides the count (the sanitizer run uses fewer; the full 1,000 is the
// normal run's).
int ThrowCount() {
    // Text that is not a number reads as 0 from atoi, so it falls back to the default as zero and
    // negative counts do. A count below six cannot pass the test, which needs all six values to
    // come up.
    if (const char* text = std::getenv("PENNYROAD_DICE_THROWS")) {
        const int count = std::atoi(text);
        if (count > 0) {
            return count;
        }
    }
    return 1000;
}

struct Outcome {
    int frames = 0;  // until asleep, or kGiveUpFrames
    bool settled = false;
    bool stayedOnBoard = true;
    int value = 0;
    bool lowestMarkerOnGround = false;
    Vector3 position;
    Quaternion rotation;
};

class DiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        DiceRig::MakeBoard();
        die_ = DiceRig::MakeDie("Die", {0, DiceRig::kThrowHeight, 0});
        host_.RunFrames(1);
    }

    // The seed is set before Reset and Throw, so random numbers drawn by either come from it.
    Outcome Throw(std::uint32_t seed) {
        Random::InitState(seed);
        die_.Reset();
        die_.Throw();
        Outcome outcome;
        while (outcome.frames < kGiveUpFrames && !die_.body->IsSleeping()) {
            host_.RunFrames(1);
            ++outcome.frames;
            outcome.stayedOnBoard = outcome.stayedOnBoard && die_.OnBoard();
        }
        // Read from the body rather than from the frame count, because a die that falls asleep in
        // frame 500 has settled even though frames equals kGiveUpFrames.
        outcome.settled = die_.body->IsSleeping();
        outcome.value = die_.Value();
        for (const DiceRig::Side* side : die_.sides) {
            if (side->value == outcome.value) {
                outcome.lowestMarkerOnGround = side->groundContacts > 0;
            }
        }
        outcome.position = die_.object->transform()->position();
        outcome.rotation = die_.object->transform()->rotation();
        return outcome;
    }

    // The host holds on to the runtime it is given, so the runtime is declared first and destroyed
    // last.
    Runtime runtime_;
    HeadlessHost host_{runtime_, 0.02};
    DiceRig::Die die_;
};

TEST_F(DiceTest, ThrowsSettleOnTheBoardWithinThreeSeconds) {
    const int throws = ThrowCount();
    int settledInTime = 0;
    int worstFrames = 0;
    int valueCounts[7] = {};
    int markerOnGround = 0;
    for (int i = 0; i < throws; ++i) {
        SCOPED_TRACE("seed " + std::to_string(i + 1));
        const Outcome outcome = Throw(static_cast<std::uint32_t>(i + 1));
        ASSERT_TRUE(outcome.stayedOnBoard);
        ASSERT_TRUE(outcome.settled) << "still moving after " << kGiveUpFrames << " frames";
        if (outcome.lowestMarkerOnGround) {
            ++markerOnGround;
        }
        // These range checks must stay fatal and come before the count, since the value indexes a
        // seven-element array whose slot 0 stays unused.
        ASSERT_GE(outcome.value, 1);
        ASSERT_LE(outcome.value, 6);
        ++valueCounts[outcome.value];
        worstFrames = std::max(worstFrames, outcome.frames);
        if (outcome.frames <= kSettleBudgetFrames) {
            ++settledInTime;
        }
    }
    // Whole-number form of "at least 99 percent": 1,000 throws allow 10 late ones, while fewer
    // than 100 throws allow none.
    EXPECT_GE(settledInTime * 100, throws * 99) << settledInTime << " of " << throws << " in time";
    // The lowest marker is the one the floor's trigger reports, but for the odd die that goes to
    // sleep cocked on an edge, where no marker quite reaches the floor.
    EXPECT_GE(markerOnGround * 100, throws * 99) << markerOnGround << " of " << throws;
    for (int value = 1; value <= 6; ++value) {
        EXPECT_GT(valueCounts[value], 0) << "value " << value << " never came up";
    }
    std::printf("dice: %d of %d settled within 3 s; slowest %d frames; lowest marker on the floor %d\n",
                settledInTime, throws, worstFrames, markerOnGround);
}

TEST(DiceDeterminismTest, TheSameSeedGivesTheSameThrow) {
    const auto run = [](std::uint32_t seed) {
        Runtime runtime;
        HeadlessHost host{runtime, 0.02};
        DiceRig::MakeBoard();
        DiceRig::Die die = DiceRig::MakeDie("Die", {0, DiceRig::kThrowHeight, 0});
        host.RunFrames(1);
        Random::InitState(seed);
        die.Reset();
        die.Throw();
        int frames = 0;
        while (frames < kGiveUpFrames && !die.body->IsSleeping()) {
            host.RunFrames(1);
            ++frames;
        }
        return std::make_tuple(frames, die.Value(), die.object->transform()->position(),
                               die.object->transform()->rotation());
    };
    for (const std::uint32_t seed : {7u, 8u}) {
        SCOPED_TRACE(seed);
        const auto first = run(seed);
        const auto second = run(seed);
        EXPECT_EQ(std::get<0>(first), std::get<0>(second));
        EXPECT_EQ(std::get<1>(first), std::get<1>(second));
        const Vector3 p1 = std::get<2>(first);
        const Vector3 p2 = std::get<2>(second);
        // Compared without a tolerance, because a replay from the same seed has to repeat the same
        // arithmetic.
        EXPECT_EQ(p1.x, p2.x);
        EXPECT_EQ(p1.y, p2.y);
        EXPECT_EQ(p1.z, p2.z);
        EXPECT_TRUE(std::get<3>(first).Equals(std::get<3>(second)));
    }
    // Different seeds land differently (the seed really drives the throw).
    EXPECT_NE(std::get<2>(run(7)).x, std::get<2>(run(8)).x);
}

}  // namespace
}  // namespace Engine
