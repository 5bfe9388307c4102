#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace SchoolServer {

/// One HTTP answer of the server: a status and a body, JSON unless it says otherwise.
struct Answer {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";              ///< its text is UTF-8
    std::vector<std::pair<std::string, std::string>> headers;  ///< further headers

    /// 200 with `body` as compact JSON.
    static Answer Json(const nlohmann::ordered_json& body);
    /// The error body every refused request gets, the one the game reads as its `ErrorJson`:
    /// {"timestamp":"...Z","status":400,"error":"<text>","path":"/api/<path>"}.
    static Answer Error(int status, std::string_view error, std::string_view path);
    /// {"code":<code>,"error":"<text>"}: the request was taken, and its answer is "no".
    static Answer Refusal(int code, std::string_view error);
};

}  // namespace SchoolServer
