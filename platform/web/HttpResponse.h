#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "platform/tasks/Task.h"
#include "platform/web/HttpHeaders.h"

namespace Engine {

namespace Detail {
struct HttpResponseState;
}

/// An HTTP answer: status, reason, headers and a body that may still be arriving (when the request
/// asked to complete at the headers). Copies share the answer; thread safe.
class HttpResponse {
public:
    explicit HttpResponse(std::shared_ptr<Detail::HttpResponseState> state) : state_(std::move(state)) {}

    int StatusCode() const;
    const std::string& ReasonPhrase() const;
    bool IsSuccessStatusCode() const { return StatusCode() >= 200 && StatusCode() <= 299; }
    const HttpHeaders& Headers() const;

    /// The body, once all of it is in; faults with HttpRequestError when it was cut short.
    Task<std::string> ReadAsStringAsync() const;
    Task<std::vector<std::uint8_t>> ReadAsByteArrayAsync() const;
    Task<std::shared_ptr<std::istream>> ReadAsStreamAsync() const;
    /// Completes when the body has ended (or faulted).
    Task<void> BodyCompletion() const;

private:
    std::shared_ptr<Detail::HttpResponseState> state_;
};

namespace Detail {

struct HttpResponseState {
    int status = 0;
    std::string reason;
    HttpHeaders headers;
    /// Written once, before `bodyDone` completes; read only after.
    std::string body;
    Task<void> bodyDone;
};

}  // namespace Detail

}  // namespace Engine
