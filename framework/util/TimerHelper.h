#pragma once

namespace Oskel {

/// An interval timer for per-frame code: Update(dt) says whether an interval has passed. It fires
/// at most once per update however many intervals the step spans, and keeps the remainder, so
/// the next interval is counted from where the last one really ended.
class TimerHelper {
public:
    /// An interval of 0 or below fires on every update that advances time, keeping nothing over.
    explicit TimerHelper(float interval) : _interval(interval) {}

    /// Adds `dt`; true when the accumulated time is now strictly beyond the interval, which then
    /// leaves the remainder of the time divided by the interval.
    bool Update(float dt);

private:
    float _time = 0.0f;
    float _interval;
};

}  // namespace Oskel
