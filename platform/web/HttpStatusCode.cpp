/*
 * Translates numeric HTTP status codes into an identifier-like name and into the reason phrase for
 * the status line. Both public functions search the same constant table and differ only in what
 * they return for a code it does not hold: Name falls back to the number, ReasonPhrase to an empty
 * text. Nothing here changes at run time, so calls from several threads need no lock.
 */
#include "platform/web/HttpStatusCode.h"

#include <array>
#include <string>

namespace Engine {

namespace {

// The views point at string literals, which live as long as the program, so entries and the
// phrases taken from them can be passed around without a copy.
struct StatusEntry {
    int code;
    std::string_view name;
    std::string_view phrase;
};

// The array's size is deduced from the rows, so adding a code takes just one new row. Name and
// phrase are kept apart because they are not always the same words: 302 is named "Redirect" but
// its phrase is "Found", and 413 is "RequestEntityTooLarge" against "Payload Too Large". The rows
// are in ascending order for the reader; the search does not depend on it.
constexpr std::array kStatuses{
    StatusEntry{100, "Continue", "Continue"},
    StatusEntry{101, "SwitchingProtocols", "Switching Protocols"},
    StatusEntry{102, "Processing", "Processing"},
    StatusEntry{103, "EarlyHints", "Early Hints"},
    StatusEntry{200, "OK", "OK"},
    StatusEntry{201, "Created", "Created"},
    StatusEntry{202, "Accepted", "Accepted"},
    StatusEntry{203, "NonAuthoritativeInformation", "Non-Authoritative Information"},
    StatusEntry{204, "NoContent", "No Content"},
    StatusEntry{205, "ResetContent", "Reset Content"},
    StatusEntry{206, "PartialContent", "Partial Content"},
    StatusEntry{207, "MultiStatus", "Multi-Status"},
    StatusEntry{208, "AlreadyReported", "Already Reported"},
    StatusEntry{226, "IMUsed", "IM Used"},
    StatusEntry{300, "Ambiguous", "Multiple Choices"},
    StatusEntry{301, "Moved", "Moved Permanently"},
    StatusEntry{302, "Redirect", "Found"},
    StatusEntry{303, "RedirectMethod", "See Other"},
    StatusEntry{304, "NotModified", "Not Modified"},
    StatusEntry{305, "UseProxy", "Use Proxy"},
    StatusEntry{306, "Unused", "Unused"},
    StatusEntry{307, "RedirectKeepVerb", "Temporary Redirect"},
    StatusEntry{308, "PermanentRedirect", "Permanent Redirect"},
    StatusEntry{400, "BadRequest", "Bad Request"},
    StatusEntry{401, "Unauthorized", "Unauthorized"},
    StatusEntry{402, "PaymentRequired", "Payment Required"},
    StatusEntry{403, "Forbidden", "Forbidden"},
    StatusEntry{404, "NotFound", "Not Found"},
    StatusEntry{405, "MethodNotAllowed", "Method Not Allowed"},
    StatusEntry{406, "NotAcceptable", "Not Acceptable"},
    StatusEntry{407, "ProxyAuthenticationRequired", "Proxy Authentication Required"},
    StatusEntry{408, "RequestTimeout", "Request Timeout"},
    StatusEntry{409, "Conflict", "Conflict"},
    StatusEntry{410, "Gone", "Gone"},
    StatusEntry{411, "LengthRequired", "Length Required"},
    StatusEntry{412, "PreconditionFailed", "Precondition Failed"},
    StatusEntry{413, "RequestEntityTooLarge", "Payload Too Large"},
    StatusEntry{414, "RequestUriTooLong", "URI Too Long"},
    StatusEntry{415, "UnsupportedMediaType", "Unsupported Media Type"},
    StatusEntry{416, "RequestedRangeNotSatisfiable", "Range Not Satisfiable"},
    StatusEntry{417, "ExpectationFailed", "Expectation Failed"},
    StatusEntry{421, "MisdirectedRequest", "Misdirected Request"},
    StatusEntry{422, "UnprocessableEntity", "Unprocessable Entity"},
    StatusEntry{423, "Locked", "Locked"},
    StatusEntry{424, "FailedDependency", "Failed Dependency"},
    StatusEntry{426, "UpgradeRequired", "Upgrade Required"},
    StatusEntry{428, "PreconditionRequired", "Precondition Required"},
    StatusEntry{429, "TooManyRequests", "Too Many Requests"},
    StatusEntry{431, "RequestHeaderFieldsTooLarge", "Request Header Fields Too Large"},
    StatusEntry{451, "UnavailableForLegalReasons", "Unavailable For Legal Reasons"},
    StatusEntry{500, "InternalServerError", "Internal Server Error"},
    StatusEntry{501, "NotImplemented", "Not Implemented"},
    StatusEntry{502, "BadGateway", "Bad Gateway"},
    StatusEntry{503, "ServiceUnavailable", "Service Unavailable"},
    StatusEntry{504, "GatewayTimeout", "Gateway Timeout"},
    StatusEntry{505, "HttpVersionNotSupported", "HTTP Version Not Supported"},
    StatusEntry{506, "VariantAlsoNegotiates", "Variant Also Negotiates"},
    StatusEntry{507, "InsufficientStorage", "Insufficient Storage"},
    StatusEntry{508, "LoopDetected", "Loop Detected"},
    StatusEntry{510, "NotExtended", "Not Extended"},
    StatusEntry{511, "NetworkAuthenticationRequired", "Network Authentication Required"},
};

// Walks the table from the top and returns the first match, so a second row for the same code
// would never be found. The pointer refers to the constant table and stays valid; null means the
// code is not listed, which both callers check.
const StatusEntry* FindStatus(int code) {
    for (const StatusEntry& entry : kStatuses) {
        if (entry.code == code)
            return &entry;
    }
    return nullptr;
}

}  // namespace

std::string HttpStatusCode::Name(int code) {
    const StatusEntry* entry = FindStatus(code);
    // 404 gives "NotFound", while 418, which has no row, gives "418", so the result is never
    // empty.
    return entry ? std::string(entry->name) : std::to_string(code);
}

std::string_view HttpStatusCode::ReasonPhrase(int code) {
    const StatusEntry* entry = FindStatus(code);
    // An unlisted code gives an empty view rather than an error, so a server may use codes of its
    // own; HttpListenerResponse then sends an empty description unless one was set.
    return entry ? entry->phrase : std::string_view();
}

}  // namespace Engine
