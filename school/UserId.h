#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Oskel::Pennyroad {

/// The check every user id (`uuid`) and login id passes before the session uses it, wherever it
/// came from (a launch link, the login form, a server answer): it goes into requests, the outbox
/// file and the log, so it must be a short line of text.
class UserId {
public:
    static constexpr std::size_t kMaxLength = 64;

    /// True when `id` is not empty, at most kMaxLength characters of well-formed UTF-8 and free of
    /// control characters; otherwise false with the reason in `why` (when given).
    static bool IsUsable(std::string_view id, std::string* why = nullptr);
};

}  // namespace Oskel::Pennyroad
