#pragma once

#include <memory>

#include "platform/text/DateTime.h"

namespace Oskel::Pennyroad {

/// The two clocks the school session reads besides the game's own time: a steady wall clock for
/// the pauses between attempts of a request (a paused or fast-forwarded game must neither stall
/// nor hurry them) and the device's local date and time for the shutdown period. The session
/// reads them through one object so that tests can stand in a clock they move themselves.
class SessionClock {
public:
    virtual ~SessionClock() = default;

    /// Seconds on a steady clock that runs with the wall: only differences mean anything.
    virtual double WallSeconds() const = 0;
    /// The device's local date and time now.
    virtual Engine::DateTime LocalNow() const = 0;

    /// The device's clocks (std::chrono::steady_clock and the local time).
    static std::shared_ptr<const SessionClock> System();
};

}  // namespace Oskel::Pennyroad
