#include "school/ShutdownPeriod.h"

#include "platform/text/Format.h"

namespace Oskel::Pennyroad {

std::optional<Engine::DateTime> ShutdownPeriod::OnDay(const Engine::DateTime& day, std::string_view time) {
    // The server's text is an argument of the format, never part of it.
    const std::string text = Engine::Format("{0:yyyy-MM-dd} {1}", {day, time});
    return Engine::DateTime::ParseExact(text, "yyyy-MM-dd HH:mm");
}

bool ShutdownPeriod::HasBegun(const Engine::DateTime& start, const Engine::DateTime& end,
                              const Engine::DateTime& now) {
    if (start > end) {
        return start <= now || now <= end;
    }
    return start <= now && now <= end;
}

}  // namespace Oskel::Pennyroad
