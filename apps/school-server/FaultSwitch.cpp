/*
 * Turns the text of a fault setting into a Mode and back, and holds the current one under a mutex,
 * so that it can be switched while other threads read it. Parse splits off an optional endpoint
 * and leaves the kind to ParseKind; AppliesTo then matches a request's path against that endpoint.
 */
#include "apps/school-server/FaultSwitch.h"

#include <charconv>

#include "apps/school-server/SchoolApi.h"

namespace SchoolServer {

namespace {

std::optional<FaultSwitch::Mode> ParseKind(std::string_view text) {
    using Kind = FaultSwitch::Kind;
    using Mode = FaultSwitch::Mode;
    if (text == "none")
        return Mode{Kind::None, {}, {}};
    if (text == "refuse")
        return Mode{Kind::Refuse, {}, {}};
    if (text == "500")
        return Mode{Kind::Error, {}, {}};
    if (text == "drop")
        return Mode{Kind::Drop, {}, {}};
    constexpr std::string_view kSlow = "slow:";
    if (text.substr(0, kSlow.size()) != kSlow)
        return std::nullopt;
    const std::string_view number = text.substr(kSlow.size());
    long long ms = -1;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), ms);
    // from_chars stops at the first character it cannot use, so the end check refuses "slow:5s".
    // "slow:-1" does parse as a number and falls to the range check.
    if (number.empty() || error != std::errc() || end != number.data() + number.size() || ms < 0 ||
        ms > FaultSwitch::kLongestDelay.count())
        return std::nullopt;
    return Mode{Kind::Slow, std::chrono::milliseconds(ms), {}};
}

}  // namespace

bool FaultSwitch::Mode::AppliesTo(std::string_view path) const {
    if (endpoint.empty())
        return true;
    // The "/api/" in front makes the whole name count: for "game/prog/save", a path ending in
    // "/api/old/game/prog/save" does not match.
    const std::string end = "/api/" + endpoint;
    return path.size() >= end.size() && path.substr(path.size() - end.size()) == end;
}

std::optional<FaultSwitch::Mode> FaultSwitch::Parse(std::string_view text) {
    const std::size_t at = text.find('@');
    // Without an '@', `at` is npos and substr gives the whole text.
    std::optional<Mode> mode = ParseKind(text.substr(0, at));
    if (!mode || at == std::string_view::npos)
        return mode;
    const std::string_view endpoint = text.substr(at + 1);
    // "none" for one endpoint would read as a fault that is not one.
    if (mode->kind == Kind::None || !SchoolApi::IsEndpoint(endpoint))
        return std::nullopt;
    mode->endpoint = std::string(endpoint);
    return mode;
}

std::string FaultSwitch::Name(const Mode& mode) {
    return mode.endpoint.empty() ? KindName(mode) : KindName(mode) + "@" + mode.endpoint;
}

std::string FaultSwitch::KindName(const Mode& mode) {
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
    // The copy is made while the lock is held, so the caller's Mode stays whole if Set runs
    // meanwhile.
    std::lock_guard lock(mutex_);
    return mode_;
}

void FaultSwitch::Set(const Mode& mode) {
    std::lock_guard lock(mutex_);
    mode_ = mode;
}

}  // namespace SchoolServer
