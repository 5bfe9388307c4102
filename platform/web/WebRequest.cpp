/*
 * Describes an HTTP request, hands it to the engine's web driver and exposes its outcome. The
 * request, the returned operation and the driver work on one shared state. Setters are allowed
 * until the request is sent or aborted, after which they throw. Failures to start are recorded in
 * that state rather than thrown, so callers find them in the result and error text like other
 * failures.
 */
#include "platform/web/WebRequest.h"

#include <cmath>
#include <stdexcept>

#include "platform/scene/Runtime.h"
#include "platform/web/MultipartBody.h"
#include "platform/web/WWWForm.h"
#include "platform/web/WebRequestDriver.h"
#include "platform/web/WebRequestState.h"

namespace Engine {

// An operation without a state counts as done, so waiting on it ends at once.
bool WebRequestAsyncOperation::IsDone() const {
    return !state_ || state_->done;
}

WebRequest::WebRequest(std::string method, std::string url)
    : state_(std::make_shared<Detail::WebRequestState>()) {
    // Whitespace would break the request line, where it separates the method from the URL. The URL
    // is not checked here; a bad one shows up as a failed result when sending.
    if (method.empty() || method.find_first_of(" \t\r\n") != std::string::npos) {
        throw std::invalid_argument("WebRequest: invalid method '" + method + "'");
    }
    state_->request.method = std::move(method);
    state_->request.url = std::move(url);
}

// Aborts a request still under way. A moved-from object has no state and does nothing, and an
// operation that outlives this object still shares the state that is failed here.
WebRequest::~WebRequest() {
    if (state_ && state_->sent && !state_->done) {
        WebRequestDriver::Remove(*state_);
        state_->Fail(WebRequestResult::ConnectionError, "Request aborted");
    }
}

WebRequest::WebRequest(WebRequest&&) noexcept = default;

WebRequest& WebRequest::operator=(WebRequest&& other) noexcept {
    if (this != &other) {
        // Takes the current state so that its destructor aborts a running request on leaving this
        // block. Assigning an object to itself must skip this, or it would abort its own request.
        WebRequest old(std::move(*this));
        state_ = std::move(other.state_);
        timeoutSeconds_ = other.timeoutSeconds_;
    }
    return *this;
}

WebRequest WebRequest::Get(std::string url) {
    return WebRequest("GET", std::move(url));
}

WebRequest WebRequest::Post(std::string url, const WWWForm& form) {
    WebRequest request("POST", std::move(url));
    // Generated once and used for both the body and its header, which must agree. A form without
    // binary data ignores the empty boundary.
    const std::string boundary = form.IsMultipart() ? MultipartBody::GenerateBoundary() : std::string();
    request.SetBody(form.Encode(boundary), form.ContentType(boundary));
    return request;
}

WebRequest WebRequest::Post(std::string url, std::string body, std::string contentType) {
    WebRequest request("POST", std::move(url));
    request.SetBody(std::move(body), std::move(contentType));
    return request;
}

WebRequest WebRequest::Post(std::string url, const std::vector<MultipartFormSection>& sections,
                            std::string boundary) {
    if (boundary.empty())
        boundary = MultipartBody::GenerateBoundary();
    WebRequest request("POST", std::move(url));
    request.SetBody(MultipartBody::Encode(sections, boundary), MultipartBody::ContentType(boundary));
    return request;
}

WebRequest WebRequest::Put(std::string url, std::string text) {
    WebRequest request("PUT", std::move(url));
    request.SetBody(std::move(text), "text/plain; charset=utf-8");
    return request;
}

WebRequest WebRequest::Put(std::string url, const std::vector<std::uint8_t>& bytes) {
    WebRequest request("PUT", std::move(url));
    request.SetBody(std::string(bytes.begin(), bytes.end()), "application/octet-stream");
    return request;
}

WebRequest WebRequest::Delete(std::string url) {
    return WebRequest("DELETE", std::move(url));
}

// Guards the setters and the send. Moving leaves the state null, so that is tested before the flag
// is read.
void WebRequest::RequireUnsent(const char* what) const {
    if (!state_)
        throw std::logic_error("WebRequest: the request was moved from");
    if (state_->sent)
        throw std::logic_error(std::string("WebRequest: ") + what + " after the request was sent");
}

void WebRequest::SetRequestHeader(const std::string& name, std::string value) {
    RequireUnsent("SetRequestHeader");
    state_->request.headers.Set(name, std::move(value));
}

std::optional<std::string> WebRequest::GetRequestHeader(std::string_view name) const {
    return state_->request.headers.Get(name);
}

void WebRequest::SetBody(std::string body, std::string contentType) {
    RequireUnsent("SetBody");
    // Held through a shared pointer to constant text, so copying the request shares the bytes
    // instead of duplicating them.
    state_->request.body = std::make_shared<const std::string>(std::move(body));
    state_->request.contentType = std::move(contentType);
}

void WebRequest::SetTimeout(double seconds) {
    RequireUnsent("SetTimeout");
    // The finite test also refuses NaN, which would pass the comparison with 0.
    if (!std::isfinite(seconds) || seconds < 0) {
        throw std::invalid_argument(
            "WebRequest: the timeout must be 0 (none) or a positive number of seconds");
    }
    timeoutSeconds_ = seconds;
    // A positive limit below a millisecond still limits.
    const double ms = std::ceil(seconds * 1000.0);
    // Rounding up turns 0.0004 seconds into 1 ms, not 0, which would mean no limit. The cap of
    // 2,000,000,000 ms, about 23 days, keeps the cast within range for huge values.
    state_->request.timeout = std::chrono::milliseconds(static_cast<long long>(std::min(ms, 2.0e9)));
}

void WebRequest::SetCaFile(std::string path) {
    RequireUnsent("SetCaFile");
    state_->request.caFile = std::move(path);
}

WebRequestAsyncOperation WebRequest::SendWebRequest() {
    RequireUnsent("SendWebRequest");
    // Set before anything can fail, so a request that could not start cannot be sent again either.
    state_->sent = true;
    Runtime* runtime = Runtime::Current();
    if (runtime == nullptr) {
        state_->Fail(WebRequestResult::ConnectionError, "no engine runtime is running to send the request");
        return WebRequestAsyncOperation(state_);
    }
    state_->transfer = std::make_unique<Detail::CurlTransfer>(state_->request);
    // Bad requests stop here and never reach the driver; the operation returned still carries the
    // error.
    if (std::optional<HttpRequestError> error = state_->transfer->Prepare()) {
        state_->Fail(WebRequestResult::ConnectionError, error->what());
        return WebRequestAsyncOperation(state_);
    }
    runtime->Service<WebRequestDriver>().Start(state_);
    return WebRequestAsyncOperation(state_);
}

void WebRequest::Abort() {
    // A finished request keeps its outcome.
    if (!state_ || state_->done)
        return;
    if (state_->sent)
        WebRequestDriver::Remove(*state_);
    // Also marks a request that was never sent, so a later SendWebRequest or setter throws instead
    // of reviving it.
    state_->sent = true;
    state_->Fail(WebRequestResult::ConnectionError, "Request aborted");
}

// Like the getters below, needs an object that was not moved from. The references they return
// point into the shared state and are valid only while it lives.
const std::string& WebRequest::url() const {
    return state_->request.url;
}
const std::string& WebRequest::method() const {
    return state_->request.method;
}
bool WebRequest::isDone() const {
    return state_->done;
}
WebRequestResult WebRequest::result() const {
    return state_->result;
}
long WebRequest::responseCode() const {
    return state_->responseCode;
}
const std::string& WebRequest::error() const {
    return state_->error;
}
std::optional<std::string> WebRequest::GetResponseHeader(std::string_view name) const {
    return state_->responseHeaders.Get(name);
}
const HttpHeaders& WebRequest::GetResponseHeaders() const {
    return state_->responseHeaders;
}
const DownloadHandler& WebRequest::downloadHandler() const {
    return state_->download;
}

}  // namespace Engine
