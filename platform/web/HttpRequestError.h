#pragma once

#include <stdexcept>
#include <string>

namespace Engine {

/// Why an HTTP exchange failed before a complete answer was in hand.
enum class HttpErrorKind {
    Connection,       ///< no connection, refused, TLS or certificate failure, empty reply
    Timeout,          ///< the time limit passed
    Canceled,         ///< cancelled or aborted by the caller
    InvalidResponse,  ///< the server answered something that is not HTTP
    DataProcessing,   ///< the answer began but its body could not be read (cut short, bad encoding)
    Protocol,         ///< a complete answer with an error status (raised only by the uploader)
};

/// The error an HTTP task faults with.
class HttpRequestError : public std::runtime_error {
public:
    HttpRequestError(HttpErrorKind kind, const std::string& message, int statusCode = 0)
        : std::runtime_error(message), kind_(kind), statusCode_(statusCode) {}
    HttpErrorKind kind() const { return kind_; }
    /// The answer's status for Protocol errors, else 0.
    int statusCode() const { return statusCode_; }

private:
    HttpErrorKind kind_;
    int statusCode_;
};

}  // namespace Engine
