#pragma once

#include <chrono>
#include <string>

namespace SchoolServer {

/// Times as the server writes them: ISO-8601 in UTC, "2027-01-01T12:00:00Z", in the error body,
/// or with milliseconds, "2027-01-01T12:00:00.123Z", in the stored rows (which sort by this text).
class Timestamp {
public:
    using Clock = std::chrono::system_clock;
    static std::string Seconds(Clock::time_point time = Clock::now());
    static std::string Milliseconds(Clock::time_point time = Clock::now());
    /// Whether `text` is a time of day "HH:mm": two digits each, 00:00 to 23:59.
    static bool IsTimeOfDay(const std::string& text);
};

}  // namespace SchoolServer
