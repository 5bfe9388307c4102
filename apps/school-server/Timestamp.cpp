/*
 * Turns clock times into fixed-width UTC text and checks times of day. Both public writers go
 * through Format, where every field is padded with zeros, so for four-digit years the order of the
 * texts is the order of the times.
 */
#include "apps/school-server/Timestamp.h"

#include <cstdio>
#include <ctime>

namespace SchoolServer {

namespace {

std::string Format(Timestamp::Clock::time_point time, bool millis) {
    const std::time_t seconds = Timestamp::Clock::to_time_t(time);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    const auto sinceSecond = time - Timestamp::Clock::from_time_t(seconds);
    const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(sinceSecond).count();
    char text[96];
    if (millis) {
        // A remainder below zero, possible if to_time_t rounds up, is written as 000 so that no
        // minus sign gets into the text.
        std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03lldZ", utc.tm_year + 1900,
                      utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                      ms < 0 ? 0 : ms % 1000);
    } else {
        std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                      utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
    }
    return text;
}

}  // namespace

std::string Timestamp::Seconds(Clock::time_point time) {
    return Format(time, false);
}

std::string Timestamp::Milliseconds(Clock::time_point time) {
    return Format(time, true);
}

bool Timestamp::IsTimeOfDay(const std::string& text) {
    const auto digit = [&](std::size_t i) { return text[i] >= '0' && text[i] <= '9'; };
    // The length is tested first, as the digit checks index up to position 4. "9:00" fails here,
    // "24:00" at the range check below.
    if (text.size() != 5 || text[2] != ':' || !digit(0) || !digit(1) || !digit(3) || !digit(4))
        return false;
    const int hours = (text[0] - '0') * 10 + (text[1] - '0');
    const int minutes = (text[3] - '0') * 10 + (text[4] - '0');
    return hours < 24 && minutes < 60;
}

}  // namespace SchoolServer
