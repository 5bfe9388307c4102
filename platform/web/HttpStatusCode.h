#pragma once

#include <string>
#include <string_view>

namespace Engine {

/// Names and reason phrases of the HTTP status codes.
class HttpStatusCode {
public:
    /// The code's identifier-style name ("OK", "NotFound", "InternalServerError"); for a code with
    /// no name, its decimal digits ("299"), so a handler's odd code still gives a body.
    static std::string Name(int code);
    /// The reason phrase of the status line ("OK", "Not Found"); "" for an unknown code.
    static std::string_view ReasonPhrase(int code);
    static bool IsSuccess(int code) { return code >= 200 && code <= 299; }
};

}  // namespace Engine
