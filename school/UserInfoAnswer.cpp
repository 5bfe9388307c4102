/*
 * Turns the text of a login answer into a UserInfoAnswer in one pass. ServerAnswer does the
 * parsing; then the code decides how much more is read, and the account fields are checked before
 * the optional shutdown period. A bad account field gives no result, while a bad period only fills
 * `periodProblem`.
 */
#include "school/UserInfoAnswer.h"

#include "school/ServerAnswer.h"
#include "school/ShutdownPeriod.h"

namespace Oskel::Pennyroad {

std::optional<UserInfoAnswer> UserInfoAnswer::Read(std::string_view text, const Engine::DateTime& today,
                                                   std::string& problem) {
    const std::optional<ServerAnswer> answer = ServerAnswer::Read(text, problem);
    if (!answer) {
        return std::nullopt;
    }
    UserInfoAnswer result;
    result.code = answer->Code();
    result.error = answer->Error();
    // A refusal is still a readable answer: the caller gets the code and message, with the account
    // fields left at their defaults.
    if (result.code != 1) {
        return result;
    }
    if (!answer->DataId("userNo", result.userNo, problem) || !answer->DataId("uuid", result.uuid, problem)) {
        return std::nullopt;
    }
    const Engine::Json* data = answer->Data();
    const auto guest = data->find("isGuest");
    if (guest != data->end() && !guest->is_null()) {
        if (!guest->is_boolean()) {
            problem = "data.\"isGuest\" is not a boolean";
            return std::nullopt;
        }
        result.isGuest = guest->get<bool>();
    }

    // The shutdown period: both ends or neither. A period that does not read is reported but does
    // not undo the login.
    std::optional<std::string> start;
    std::optional<std::string> end;
    // Kept apart from `problem`, which goes with an empty result.
    std::string periodProblem;
    if (!answer->Text("startTime", start, periodProblem) || !answer->Text("endTime", end, periodProblem)) {
        result.periodProblem = periodProblem;
        return result;
    }
    // One end without the other sets neither time and leaves `periodProblem` empty.
    if (start && end) {
        std::optional<Engine::DateTime> startAt = ShutdownPeriod::OnDay(today, *start);
        std::optional<Engine::DateTime> endAt = ShutdownPeriod::OnDay(today, *end);
        if (startAt && endAt) {
            result.shutDownStart = startAt;
            result.shutDownEnd = endAt;
        } else {
            result.periodProblem = "the shutdown period is not two HH:mm times";
        }
    }
    return result;
}

}  // namespace Oskel::Pennyroad
