/*
 * Ends a frame by either trusting that the swap waited or sleeping until the next due time.
 * EndFrame also times back-to-back shown frames in a ring of intervals; once their median is too
 * short, vsync is dropped for good and SleepToNextDeadline paces whatever follows.
 */
#include "platform/window/FramePacer.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Engine {

namespace {

// Beyond this a rate is a mistake, not a display.
constexpr double kHighestRate = 1000.0;

}  // namespace

FramePacer::FramePacer(Clock& clock, double rate, bool vsync)
    : clock_(clock),
      period_(1.0 / (std::isfinite(rate) && rate > 0.0 && rate <= kHighestRate ? rate : kDefaultRate)),
      vsync_(vsync) {}

double FramePacer::ChooseRate(int requested, int displayRefresh) {
    if (requested > 0) {
        return std::min<double>(requested, kHighestRate);
    }
    if (displayRefresh > 0) {
        return std::min<double>(displayRefresh, kHighestRate);
    }
    return kDefaultRate;
}

void FramePacer::EndFrame(bool shown) {
    const double now = clock_.Now();
    if (!started_) {
        // Nothing to measure the first frame against.
        started_ = true;
        deadline_ = now;
        lastShown_ = now;
        lastWasShown_ = shown;
        return;
    }
    if (vsync_ && shown) {
        // An interval that spans a held frame would include its sleep and hide a swap that does
        // not wait.
        if (lastWasShown_) {
            intervals_[nextInterval_] = now - lastShown_;
            nextInterval_ = (nextInterval_ + 1) % intervals_.size();
            intervalCount_ = std::min(intervalCount_ + 1, intervals_.size());
        }
        lastShown_ = now;
        lastWasShown_ = true;
        if (intervalCount_ == intervals_.size()) {
            std::array<double, kVsyncProbeFrames> sorted = intervals_;
            std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
            // At 60 frames a second the period is 16.7 ms, so a median below 12.5 ms gives vsync
            // up.
            if (sorted[sorted.size() / 2] < 0.75 * period_) {
                vsync_ = false;
                vsyncGivenUp_ = true;
                SleepToNextDeadline(now);
                return;
            }
        }
        // The swap returned at a refresh: the next frame is due at once.
        deadline_ = now;
        return;
    }
    lastWasShown_ = shown;
    if (shown) {
        lastShown_ = now;
    }
    SleepToNextDeadline(now);
}

void FramePacer::SleepToNextDeadline(double now) {
    double next = deadline_ + period_;
    // With a 10 ms period and a deadline of 100, ending at 115 keeps 110 as the deadline without
    // sleeping, while ending at 125 restarts from 125.
    if (next < now - period_) {
        next = now;
    }
    if (next > now) {
        clock_.SleepUntil(next);
    }
    deadline_ = next;
}

bool FramePacer::TakeVsyncGivenUp() {
    return std::exchange(vsyncGivenUp_, false);
}

}  // namespace Engine
