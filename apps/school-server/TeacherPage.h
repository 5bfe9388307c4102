#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "apps/school-server/Answer.h"
#include "apps/school-server/ClassReport.h"
#include "apps/school-server/Store.h"
#include "apps/school-server/Timestamp.h"

namespace SchoolServer {

/// "GET /teacher": a read-only page for the class's teacher, rendered here as plain HTML (no
/// script at all; the Content-Security-Policy forbids any): each pupil's play time per day, stage
/// clears and stars per stage, and a bar chart of stars per pupil (inline SVG). Every value from
/// the database is HTML-escaped.
///
/// It asks for the teacher's password with HTTP Basic authentication (any user name), compared in
/// constant time; without it, or with a wrong one, the answer is 401 with a WWW-Authenticate
/// challenge. With no password set the page is off (404). The page is never cached.
class TeacherPage {
public:
    static constexpr std::string_view kPath = "/teacher";
    /// The play-time table shows the latest days that have play; the total counts every day.
    static constexpr std::size_t kShownDays = 7;

    struct Options {
        std::string password;  ///< empty: the page is off
        /// The school's UTC offset, which decides where its days begin.
        int utcOffsetMinutes = 0;
    };

    TeacherPage(Store& store, Options options) : store_(store), options_(std::move(options)) {}

    /// `authorization`: the request's Authorization header, if any.
    Answer Handle(std::string_view method, const std::optional<std::string>& authorization,
                  Timestamp::Clock::time_point now = Timestamp::Clock::now());

    /// The page for `report`, as of `now`.
    static std::string Render(const ClassReport& report, int utcOffsetMinutes,
                              Timestamp::Clock::time_point now);
    /// Whether an Authorization header gives `password` by HTTP Basic authentication.
    static bool Authorizes(const std::optional<std::string>& authorization, std::string_view password);

private:
    Store& store_;
    const Options options_;
};

}  // namespace SchoolServer
