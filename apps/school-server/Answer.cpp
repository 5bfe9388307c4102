#include "apps/school-server/Answer.h"

#include "apps/school-server/Timestamp.h"

namespace SchoolServer {

Answer Answer::Json(const nlohmann::ordered_json& body) {
    // The path and the texts may carry bytes that are not UTF-8 (they come from the request):
    // replaced, so that writing the answer can never fail.
    Answer answer;
    answer.body = body.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    return answer;
}

Answer Answer::Error(int status, std::string_view error, std::string_view path) {
    nlohmann::ordered_json body;
    body["timestamp"] = Timestamp::Seconds();
    body["status"] = status;
    body["error"] = std::string(error);
    body["path"] = std::string(path);
    Answer answer = Json(body);
    answer.status = status;
    return answer;
}

Answer Answer::Refusal(int code, std::string_view error) {
    nlohmann::ordered_json body;
    body["code"] = code;
    body["error"] = std::string(error);
    return Json(body);
}

}  // namespace SchoolServer
