/*
 * Builds on ServerAnswer, which parses the text and fills problem on failure.
 */
#include "school/LoginAnswer.h"

#include "school/ServerAnswer.h"

namespace Oskel::Pennyroad {

std::optional<LoginAnswer> LoginAnswer::Read(std::string_view text, std::string& problem) {
    const std::optional<ServerAnswer> answer = ServerAnswer::Read(text, problem);
    if (!answer) {
        return std::nullopt;
    }
    LoginAnswer result{answer->Code(), answer->Error(), {}};
    // Only code 1 asks for the uuid; with other codes it stays empty and the answer is still
    // returned.
    if (result.code == 1 && !answer->DataId("uuid", result.uuid, problem)) {
        return std::nullopt;
    }
    return result;
}

}  // namespace Oskel::Pennyroad
