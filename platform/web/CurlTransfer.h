#pragma once

// Internal to the web layer: included by its .cpp files only (it names curl's types).

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <curl/curl.h>

#include "platform/web/HttpHeaders.h"
#include "platform/web/HttpRequestError.h"

namespace Engine::Detail {

class TlsTrust;

/// What to send.
struct CurlRequest {
    std::string method = "GET";
    std::string url;
    HttpHeaders headers;
    /// The body; null for none.
    std::shared_ptr<const std::string> body;
    /// Streams the body instead (chunked): fills up to `size` bytes and returns the count, 0 at the
    /// end, or CURL_READFUNC_PAUSE when nothing is ready yet. Called on the transfer's thread.
    std::function<std::size_t(char*, std::size_t)> bodySource;
    /// Sent as Content-Type unless `headers` name one.
    std::string contentType;
    /// The whole exchange's time limit; zero for none.
    std::chrono::milliseconds timeout{0};
    /// Extra trusted CAs; empty: the "tls.ca_file" setting, when set.
    std::string caFile;
    /// The most body bytes the answer may bring; zero for no cap. Beyond it the transfer ends
    /// with a DataProcessing error instead of holding an endless body in memory.
    std::size_t maxBodyBytes = 0;
};

/// One curl easy handle set up for a request, gathering its answer. Whoever drives it (the frame
/// loop's multi or the web worker's) calls Finish with the handle's result.
class CurlTransfer {
public:
    explicit CurlTransfer(CurlRequest request);
    ~CurlTransfer();
    CurlTransfer(const CurlTransfer&) = delete;
    CurlTransfer& operator=(const CurlTransfer&) = delete;

    CURL* Handle() const { return easy_; }
    const CurlRequest& Request() const { return request_; }
    /// Applies the request to the handle; false with a Connection error when it cannot be sent
    /// (not an http(s) URL, unreadable CA file).
    std::optional<HttpRequestError> Prepare();
    /// The error the transfer ended with, if any. A complete answer with any status is no error.
    std::optional<HttpRequestError> Finish(CURLcode code) const;

    // The answer, filled while the transfer runs.
    int status = 0;
    std::string reason;
    HttpHeaders responseHeaders;
    std::string body;
    bool headersComplete = false;
    /// The body went past the request's maxBodyBytes.
    bool bodyTooLarge = false;

    /// Called once the final answer's headers are in (on the transfer's thread).
    std::function<void()> onHeadersComplete;

    /// Takes one line of the answer's head as curl hands it over (status line, header field or the
    /// blank line that ends a head, line end included): the server's bytes, so anything goes.
    void TakeHeaderLine(std::string_view line);

private:
    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t OnRead(char* buffer, std::size_t size, std::size_t count, void* self);
    static CURLcode OnSslContext(CURL*, void* context, void* self);

    CurlRequest request_;
    CURL* easy_ = nullptr;
    curl_slist* headerList_ = nullptr;
    std::shared_ptr<const TlsTrust> trust_;
    char errorBuffer_[CURL_ERROR_SIZE] = {};
};

}  // namespace Engine::Detail
