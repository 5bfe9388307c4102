#include <cmath>
#include <limits>
#include <vector>

#include "platform/window/FramePacer.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

constexpr double kPeriod = 1.0 / 60.0;

/// Time that moves only when a frame works, a swap waits or the pacer sleeps.
class FakeClock final : public FramePacer::Clock {
public:
    double now = 100.0;
    /// How late a sleeper wakes, as a real one does.
    double lateBy = 0.0;
    int sleeps = 0;

    double Now() override { return now; }
    void SleepUntil(double time) override {
        ++sleeps;
        now = std::max(now, time) + lateBy;
    }
};

/// Runs frames as a window does: work, perhaps a swap that waits for the next refresh, then the
/// pacer; returns when each frame started.
struct Window {
    FakeClock clock;
    FramePacer pacer;
    std::vector<double> starts;

    Window(double rate, bool vsync) : pacer(clock, rate, vsync) {}

    void Frame(double work, bool shown = true, bool swapWaits = false) {
        starts.push_back(clock.now);
        clock.now += work;
        if (shown && swapWaits) {
            // The next refresh of a display whose refreshes fall on multiples of the period.
            clock.now = std::ceil(clock.now / kPeriod - 1e-9) * kPeriod;
        }
        pacer.EndFrame(shown);
    }
    double Interval(std::size_t frame) const { return starts[frame] - starts[frame - 1]; }
};

TEST(FramePacerTest, SleepingStartsEachFrameOnePeriodAfterTheLast) {
    Window window(60, false);
    window.clock.lateBy = 0.0003;  // waking 0.3 ms late every time must not slow the rate
    for (int frame = 0; frame < 601; ++frame) {
        window.Frame(0.002);
    }
    for (std::size_t frame = 2; frame < window.starts.size(); ++frame) {
        EXPECT_NEAR(window.Interval(frame), kPeriod, 0.0004) << "frame " << frame;
    }
    EXPECT_NEAR(window.starts.back() - window.starts[1], 599 * kPeriod, 0.001) << "ten seconds keep time";
}

TEST(FramePacerTest, ALongFrameIsNotMadeUpForByRushing) {
    Window window(60, false);
    for (int frame = 0; frame < 5; ++frame) {
        window.Frame(0.002);
    }
    window.Frame(0.1);  // loading something
    window.Frame(0.002);
    window.Frame(0.002);
    window.Frame(0.002);
    // The frame after the long one starts at once; those after it one period apart again.
    EXPECT_NEAR(window.Interval(6), 0.1, 1e-9);
    EXPECT_NEAR(window.Interval(7), kPeriod, 1e-9);
    EXPECT_NEAR(window.Interval(8), kPeriod, 1e-9);
}

TEST(FramePacerTest, AFrameALittleLateIsCaughtUpWithoutLoweringTheRate) {
    Window window(60, false);
    window.Frame(0.002);
    window.Frame(0.002);
    window.Frame(0.020);  // over the period, by less than a period
    window.Frame(0.002);
    window.Frame(0.002);
    EXPECT_NEAR(window.starts[4] - window.starts[1], 3 * kPeriod, 1e-9);
}

TEST(FramePacerTest, AVsyncThatWaitsIsLeftToPaceShownFrames) {
    Window window(60, true);
    for (int frame = 0; frame < 200; ++frame) {
        window.Frame(0.003, true, true);
    }
    EXPECT_TRUE(window.pacer.vsync());
    EXPECT_FALSE(window.pacer.TakeVsyncGivenUp());
    EXPECT_EQ(window.clock.sleeps, 0) << "the swap did the waiting";
    EXPECT_NEAR(window.Interval(199), kPeriod, 1e-9);
}

TEST(FramePacerTest, AVsyncThatDoesNotWaitIsGivenUpForSleeping) {
    Window window(60, true);
    std::size_t givenUpAt = 0;
    for (std::size_t frame = 0; frame < 100; ++frame) {
        window.Frame(0.003, true, false);  // the driver took the setting and ignores it
        if (window.pacer.TakeVsyncGivenUp()) {
            EXPECT_EQ(givenUpAt, 0u) << "given up once";
            givenUpAt = frame;
        }
    }
    EXPECT_FALSE(window.pacer.vsync());
    EXPECT_EQ(givenUpAt, FramePacer::kVsyncProbeFrames) << "after the probe's frames";
    for (std::size_t frame = givenUpAt + 2; frame < window.starts.size(); ++frame) {
        EXPECT_NEAR(window.Interval(frame), kPeriod, 1e-9) << "frame " << frame;
    }
}

TEST(FramePacerTest, HeldFramesSleepAPeriodWithVsyncToo) {
    Window window(60, true);
    for (int frame = 0; frame < 30; ++frame) {
        window.Frame(0.003, true, true);
    }
    for (int frame = 0; frame < 30; ++frame) {
        window.Frame(0.0005, false);  // nothing changed: no swap waited
    }
    for (std::size_t frame = 31; frame < window.starts.size(); ++frame) {
        EXPECT_NEAR(window.Interval(frame), kPeriod, 1e-9) << "frame " << frame;
    }
    EXPECT_TRUE(window.pacer.vsync()) << "held frames say nothing about the swap";
}

TEST(FramePacerTest, RateFromTheSettingTheDisplayOrTheDefault) {
    struct Case {
        int requested;
        int refresh;
        double rate;
    };
    for (const Case& c : {Case{0, 0, 60}, Case{0, 144, 144}, Case{30, 144, 30}, Case{-5, 75, 75},
                          Case{0, -1, 60}, Case{5000, 60, 1000}}) {
        EXPECT_EQ(FramePacer::ChooseRate(c.requested, c.refresh), c.rate) << c.requested << " " << c.refresh;
    }
    FakeClock clock;
    for (const double bad : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), 1e9}) {
        EXPECT_DOUBLE_EQ(FramePacer(clock, bad, false).rate(), FramePacer::kDefaultRate) << bad;
    }
}

}  // namespace
}  // namespace Engine
