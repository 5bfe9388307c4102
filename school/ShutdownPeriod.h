#pragma once

#include <optional>
#include <string_view>

#include "platform/text/DateTime.h"

namespace Oskel::Pennyroad {

/// The daily period in which the game closes itself, as the server gives it: a start and an end
/// time of day ("HH:mm"), both fixed to the date of the login.
class ShutdownPeriod {
public:
    /// `time` ("HH:mm", two-digit 24-hour, nothing else) on the date of `day`; nothing when the
    /// text is not such a time.
    static std::optional<Engine::DateTime> OnDay(const Engine::DateTime& day, std::string_view time);
    /// True when the period from `start` to `end` has begun at `now`, both ends included. A start
    /// later than the end is a period over midnight: from the start, and until the end.
    static bool HasBegun(const Engine::DateTime& start, const Engine::DateTime& end,
                         const Engine::DateTime& now);
};

}  // namespace Oskel::Pennyroad
