#include "apps/school-server/FaultSwitch.h"

#include <charconv>

namespace SchoolServer {

std::optional<FaultSwitch::Mode> FaultSwitch::Parse(std::string_view text) {
    if (text == "none")
        return Mode{Kind::None, {}};
    if (text == "refuse")
        return Mode{Kind::Refuse, {}};
    if (text == "500")
        return Mode{Kind::Error, {}};
    if (text == "drop")
        return Mode{Kind::Drop, {}};
    constexpr std::string_view kSlow = "slow:";
    if (text.substr(0, kSlow.size()) != kSlow)
        return std::nullopt;
    const std::string_view number = text.substr(kSlow.size());
    long long ms = -1;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), ms);
    if (number.empty() || error != std::errc() || end != number.data() + number.size() || ms < 0 ||
        ms > kLongestDelay.count())
        return std::nullopt;
    return Mode{Kind::Slow, std::chrono::milliseconds(ms)};
}

std::string FaultSwitch::Name(const Mode& mode) {
    switch (mode.kind) {
        case Kind::None:
            return "none";
        case Kind::Refuse:
            return "refuse";
        case Kind::Error:
            return "500";
        case Kind::Slow:
            return "slow:" + std::to_string(mode.delay.count());
        case Kind::Drop:
            return "drop";
    }
    return "none";
}

FaultSwitch::Mode FaultSwitch::Current() const {
    std::lock_guard lock(mutex_);
    return mode_;
}

void FaultSwitch::Set(const Mode& mode) {
    std::lock_guard lock(mutex_);
    mode_ = mode;
}

}  // namespace SchoolServer
