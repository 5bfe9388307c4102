#pragma once

#include <array>
#include <cstddef>

namespace Engine {

/// Keeps a window's frames to a rate (the display's refresh) instead of as fast as the machine
/// goes, which on a laptop means heat and a flat battery for frames nobody can see.
///
/// Two ways, chosen per window:
/// - vsync: the swap waits for the display, so a frame that was shown needs no more waiting.
///   Whether the swap really waits is not taken on trust (drivers accept the setting and ignore
///   it, virtual displays have no refresh to wait for): while the last kVsyncProbeFrames shown
///   frames, one right after the other, came faster than three quarters of the refresh period,
///   on the median, the pacer stops counting on it for good (vsyncGivenUp()) and sleeps instead.
/// - sleep: each frame starts one period after the one before, measured from when that one was
///   due, so waking a little late now and then does not lower the rate. A frame that ran long
///   is not made up for by rushing the next ones: more than a period behind, the count restarts
///   from now.
/// A frame that showed nothing (the picture did not change, or the window is minimised) is paced
/// by sleeping in both ways, since no swap waited for it.
///
/// Time comes from a Clock, so tests drive the pacer without waiting.
class FramePacer {
public:
    class Clock {
    public:
        virtual ~Clock() = default;
        /// Seconds on a steady clock.
        virtual double Now() = 0;
        /// Returns at `time` or a little after.
        virtual void SleepUntil(double time) = 0;
    };

    static constexpr std::size_t kVsyncProbeFrames = 15;
    /// The rate when the display does not say its refresh.
    static constexpr double kDefaultRate = 60.0;

    /// `rate` in frames a second (a non-positive or absurd one means kDefaultRate); `vsync`: the
    /// swap interval is set, so shown frames may be paced by the swap.
    FramePacer(Clock& clock, double rate, bool vsync);

    /// The frame rate a window aims at: `requested` when positive (a setting), else the display's
    /// refresh when it is known (positive), else kDefaultRate.
    static double ChooseRate(int requested, int displayRefresh);

    /// Called once a frame, after it has shown its picture (`shown`: swapped) or not; sleeps as
    /// long as the frame's pacing needs.
    void EndFrame(bool shown);

    double rate() const { return 1.0 / period_; }
    /// True while shown frames are paced by the swap.
    bool vsync() const { return vsync_; }
    /// True once the pacer found that the swap does not wait (the host may then turn the swap
    /// interval off); false again after it was taken.
    bool TakeVsyncGivenUp();

private:
    void SleepToNextDeadline(double now);

    Clock& clock_;
    double period_;
    bool vsync_;
    bool vsyncGivenUp_ = false;
    bool started_ = false;
    /// When the last frame was due to start (sleep pacing).
    double deadline_ = 0.0;
    /// When the last shown frame ended, and whether the frame before this one was shown.
    double lastShown_ = 0.0;
    bool lastWasShown_ = false;
    std::array<double, kVsyncProbeFrames> intervals_{};
    std::size_t intervalCount_ = 0;
    std::size_t nextInterval_ = 0;
};

}  // namespace Engine
