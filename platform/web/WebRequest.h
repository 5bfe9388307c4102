#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/web/DownloadHandler.h"
#include "platform/web/HttpHeaders.h"
#include "platform/web/MultipartFormSection.h"
#include "platform/web/WebRequestAsyncOperation.h"
#include "platform/web/WebRequestResult.h"

namespace Engine {

class WWWForm;

namespace Detail {
struct WebRequestState;
}

/// The engine's web request: built on the main thread, sent with SendWebRequest, run by the
/// runtime's WebRequestDriver in the frame loop (never blocking a frame) and awaited by a frame
/// routine:
///
///     WebRequest request = WebRequest::Post(url, form);
///     co_await request.SendWebRequest();
///     if (request.result() == WebRequestResult::Success) Use(request.downloadHandler().text());
///
/// TLS certificates and host names are always verified; extra trusted CAs come from SetCaFile or,
/// without one, the "tls.ca_file" setting, and are added to the system's. Redirects are followed
/// (http and https only). Destroying a request that is still running stops it quietly. Main thread
/// only.
class WebRequest {
public:
    /// A request with `method` ("GET", "POST", "PUT", "DELETE", "HEAD", ...) and no body.
    WebRequest(std::string method, std::string url);
    ~WebRequest();
    WebRequest(WebRequest&&) noexcept;
    WebRequest& operator=(WebRequest&&) noexcept;
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    static WebRequest Get(std::string url);
    /// A POST of the form: URL-encoded fields in order, or multipart when it holds binary data.
    static WebRequest Post(std::string url, const WWWForm& form);
    /// A POST of `body` as it is, sent as application/x-www-form-urlencoded unless `contentType`
    /// names another type.
    static WebRequest Post(std::string url, std::string body,
                           std::string contentType = "application/x-www-form-urlencoded");
    /// A multipart/form-data POST of `sections`; an empty `boundary` gets a generated one.
    static WebRequest Post(std::string url, const std::vector<MultipartFormSection>& sections,
                           std::string boundary = {});
    /// A PUT of text (text/plain; charset=utf-8) or of bytes (application/octet-stream).
    static WebRequest Put(std::string url, std::string text);
    static WebRequest Put(std::string url, const std::vector<std::uint8_t>& bytes);
    static WebRequest Delete(std::string url);

    /// Sets a request header (replacing an earlier value of the name); before sending only.
    void SetRequestHeader(const std::string& name, std::string value);
    std::optional<std::string> GetRequestHeader(std::string_view name) const;
    /// Sets the body and its content type; before sending only.
    void SetBody(std::string body, std::string contentType);
    /// The whole request's time limit in seconds; 0 (the default) for none.
    void SetTimeout(double seconds);
    double timeout() const { return timeoutSeconds_; }
    /// Extra trusted CAs (PEM) for this request, instead of the "tls.ca_file" setting.
    void SetCaFile(std::string path);

    /// Starts the request in the current runtime. Without a running engine it ends at once as a
    /// connection error. Sending twice throws std::logic_error.
    WebRequestAsyncOperation SendWebRequest();
    /// Stops a running request: it ends as a connection error "Request aborted". Nothing happens
    /// once it has finished.
    void Abort();

    const std::string& url() const;
    const std::string& method() const;
    bool isDone() const;
    WebRequestResult result() const;
    /// The answer's status; 0 without one.
    long responseCode() const;
    /// What went wrong ("" on success); for protocol errors the status line, as "HTTP/1.1 404 Not Found".
    const std::string& error() const;
    std::optional<std::string> GetResponseHeader(std::string_view name) const;
    const HttpHeaders& GetResponseHeaders() const;
    const DownloadHandler& downloadHandler() const;

private:
    void RequireUnsent(const char* what) const;

    std::shared_ptr<Detail::WebRequestState> state_;
    double timeoutSeconds_ = 0;
};

}  // namespace Engine
