#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "platform/tasks/Task.h"
#include "platform/web/CancellationToken.h"
#include "platform/web/HttpContent.h"
#include "platform/web/HttpHeaders.h"
#include "platform/web/HttpRequestMessage.h"
#include "platform/web/HttpResponse.h"

namespace Engine {

/// An asynchronous HTTP client: requests run on the web worker thread (one curl multi handle for
/// the process) and their tasks complete on the shared thread pool, so awaiting code on a worker
/// continues there and code on the main thread continues in its context's drain.
///
/// A task faults with HttpRequestError when no complete answer came (Connection, Timeout,
/// Canceled, InvalidResponse, DataProcessing); any status, 404 or 500 included, is an answer.
/// TLS certificates and host names are always verified; SetCaFile (else the "tls.ca_file"
/// setting) adds trusted CAs to the system's. Configure a client before sending with it: its
/// settings are not locked. Destroying a client cancels its requests still running.
class HttpClient {
public:
    /// Timeout() of a client without a time limit.
    static constexpr std::chrono::milliseconds kInfiniteTimeout{-1};

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    /// Sent with every request (a request's own header of the same name replaces them).
    HttpHeaders& DefaultRequestHeaders() { return defaultHeaders_; }
    const HttpHeaders& DefaultRequestHeaders() const { return defaultHeaders_; }
    /// What relative URLs resolve against ("http://host:port/api/").
    void SetBaseAddress(std::string url) { baseAddress_ = std::move(url); }
    const std::string& BaseAddress() const { return baseAddress_; }
    /// Time limit of each request; kInfiniteTimeout for none; 100 seconds by default. Zero or other
    /// negative values are refused with std::invalid_argument.
    void SetTimeout(std::chrono::milliseconds timeout);
    std::chrono::milliseconds Timeout() const { return timeout_; }
    void SetCaFile(std::string path) { caFile_ = std::move(path); }
    /// The most bytes an answer's body may hold; zero (the default) for no cap. A longer body ends
    /// the request with HttpRequestError (DataProcessing) as soon as it passes the cap.
    void SetMaxResponseContentBufferSize(std::size_t bytes) { maxBodyBytes_ = bytes; }
    std::size_t MaxResponseContentBufferSize() const { return maxBodyBytes_; }

    Task<HttpResponse> SendAsync(HttpRequestMessage request,
                                 HttpCompletionOption completion = HttpCompletionOption::ResponseContentRead,
                                 CancellationToken cancellation = {});
    Task<HttpResponse> GetAsync(std::string url,
                                HttpCompletionOption completion = HttpCompletionOption::ResponseContentRead,
                                CancellationToken cancellation = {});
    Task<HttpResponse> PostAsync(std::string url, HttpContent content, CancellationToken cancellation = {});
    Task<HttpResponse> PutAsync(std::string url, HttpContent content, CancellationToken cancellation = {});
    Task<HttpResponse> DeleteAsync(std::string url, CancellationToken cancellation = {});

    /// The body of a GET; a status outside 200-299 faults with HttpRequestError (Protocol).
    Task<std::string> GetStringAsync(std::string url, CancellationToken cancellation = {});
    Task<std::vector<std::uint8_t>> GetByteArrayAsync(std::string url, CancellationToken cancellation = {});
    Task<std::shared_ptr<std::istream>> GetStreamAsync(std::string url, CancellationToken cancellation = {});

    /// Cancels every request of this client still running.
    void CancelPendingRequests();

    /// `url` resolved against `base` ("" when it cannot be: relative without a base).
    static std::string ResolveUrl(const std::string& base, const std::string& url);

private:
    struct Pending;
    HttpHeaders defaultHeaders_;
    std::string baseAddress_;
    std::chrono::milliseconds timeout_{100000};
    std::string caFile_;
    std::size_t maxBodyBytes_ = 0;
    std::shared_ptr<Pending> pending_;
};

}  // namespace Engine
