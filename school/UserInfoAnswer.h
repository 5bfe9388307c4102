#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/text/DateTime.h"

namespace Oskel::Pennyroad {

/// The answer to the user-info login ("game/userInfo"), read and checked whole before the session
/// takes any of it, so that a bad answer changes nothing.
struct UserInfoAnswer {
    int code = 0;
    /// The server's message ("error"), for code -1.
    std::string error;
    // With code 1: the account.
    std::string userNo;
    std::string uuid;
    bool isGuest = false;
    /// With code 1, when the answer gives both ends of the shutdown period and both read as times.
    std::optional<Engine::DateTime> shutDownStart;
    std::optional<Engine::DateTime> shutDownEnd;
    /// With code 1: why a shutdown period given by the answer was not taken ("" when none was
    /// given or it was taken). The login itself stands.
    std::string periodProblem;

    /// The answer of `text`, its times set on the date of `today`; nothing with the reason in
    /// `problem` when it is not a usable answer: not a server answer, or code 1 without a usable
    /// "data" (user number and user id present and valid, "isGuest" a boolean when given).
    static std::optional<UserInfoAnswer> Read(std::string_view text, const Engine::DateTime& today,
                                              std::string& problem);
};

}  // namespace Oskel::Pennyroad
