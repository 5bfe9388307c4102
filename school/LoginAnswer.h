#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Oskel::Pennyroad {

/// The answer to the form login ("game/login"), read and checked whole before it is used.
struct LoginAnswer {
    int code = 0;
    /// The server's message ("error"), for codes -1 and -2.
    std::string error;
    /// With code 1: the pupil's user id.
    std::string uuid;

    /// The answer of `text`, or nothing with the reason in `problem`: not a server answer, or
    /// code 1 without a usable data."uuid".
    static std::optional<LoginAnswer> Read(std::string_view text, std::string& problem);
};

}  // namespace Oskel::Pennyroad
