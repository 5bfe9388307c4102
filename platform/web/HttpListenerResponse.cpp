/*
 * Gathers the status, headers and body of one answer under a mutex and hands them to the sender as
 * a single message. Close and Abort both claim the closed flag under the lock, so whichever comes
 * first decides the outcome and the sender runs at most once. The destructor closes too, so a
 * response dropped while still open is answered with whatever it holds by then. The setters check
 * their argument before they lock, and throw without changing anything.
 */
#include "platform/web/HttpListenerResponse.h"

#include <stdexcept>

#include "platform/log/LogConsole.h"
#include "platform/web/HttpStatusCode.h"

namespace Engine {

namespace {

// These headers are worked out when the answer is sent: Close builds the content type, and the
// connection adds the length and connection headers. A copy set by hand could contradict them.
bool IsManagedHeader(std::string_view name) {
    for (const std::string_view managed :
         {"Content-Length", "Content-Type", "Transfer-Encoding", "Connection"}) {
        if (HttpHeaders::NamesEqual(name, managed))
            return true;
    }
    return false;
}

void CheckHeader(std::string_view name) {
    if (IsManagedHeader(name)) {
        throw std::invalid_argument("HttpListenerResponse: set " + std::string(name) +
                                    " through its property, not as a header");
    }
}

}  // namespace

HttpListenerResponse::~HttpListenerResponse() {
    Close();
}

int HttpListenerResponse::StatusCode() const {
    std::lock_guard lock(mutex_);
    return statusCode_;
}

void HttpListenerResponse::SetStatusCode(int code) {
    if (code < 100 || code > 999) {
        throw std::invalid_argument("HttpListenerResponse: status code " + std::to_string(code) +
                                    " is out of range");
    }
    std::lock_guard lock(mutex_);
    statusCode_ = code;
}

std::string HttpListenerResponse::StatusDescription() const {
    std::lock_guard lock(mutex_);
    // The phrase is looked up on each call, not stored, so it follows a later change of the status
    // code until a description is set.
    return statusDescription_.empty() ? std::string(HttpStatusCode::ReasonPhrase(statusCode_))
                                      : statusDescription_;
}

void HttpListenerResponse::SetStatusDescription(std::string text) {
    // The text goes into the status line as it is, so a line break would end that line early and
    // turn the rest into header lines.
    if (text.find_first_of("\r\n") != std::string::npos) {
        throw std::invalid_argument("HttpListenerResponse: a status description holds a line break");
    }
    std::lock_guard lock(mutex_);
    statusDescription_ = std::move(text);
}

std::string HttpListenerResponse::ContentType() const {
    std::lock_guard lock(mutex_);
    return contentType_;
}

void HttpListenerResponse::SetContentType(std::string type) {
    if (type.find_first_of("\r\n") != std::string::npos) {
        throw std::invalid_argument("HttpListenerResponse: a content type holds a line break");
    }
    std::lock_guard lock(mutex_);
    contentType_ = std::move(type);
}

std::string HttpListenerResponse::ContentEncoding() const {
    std::lock_guard lock(mutex_);
    return contentEncoding_;
}

void HttpListenerResponse::SetContentEncoding(std::string charset) {
    // The semicolon is refused as well, because the value is appended after "; charset=" and would
    // start another parameter there.
    if (charset.find_first_of("\r\n;") != std::string::npos) {
        throw std::invalid_argument("HttpListenerResponse: invalid content encoding '" + charset + "'");
    }
    std::lock_guard lock(mutex_);
    contentEncoding_ = std::move(charset);
}

long long HttpListenerResponse::ContentLength64() const {
    std::lock_guard lock(mutex_);
    return contentLength_;
}

void HttpListenerResponse::SetContentLength64(long long length) {
    // -1 passes, as it stands for no announced length; -2 and below are refused.
    if (length < -1)
        throw std::invalid_argument("HttpListenerResponse: a content length cannot be negative");
    std::lock_guard lock(mutex_);
    contentLength_ = length;
}

bool HttpListenerResponse::KeepAlive() const {
    std::lock_guard lock(mutex_);
    return keepAlive_;
}

void HttpListenerResponse::SetKeepAlive(bool keepAlive) {
    std::lock_guard lock(mutex_);
    keepAlive_ = keepAlive;
}

void HttpListenerResponse::AddHeader(std::string name, std::string value) {
    CheckHeader(name);
    std::lock_guard lock(mutex_);
    headers_.Add(std::move(name), std::move(value));
}

void HttpListenerResponse::SetHeader(const std::string& name, std::string value) {
    CheckHeader(name);
    std::lock_guard lock(mutex_);
    headers_.Set(name, std::move(value));
}

// Returns a copy, which the caller can read without the lock while other threads go on changing
// the headers.
HttpHeaders HttpListenerResponse::Headers() const {
    std::lock_guard lock(mutex_);
    return headers_;
}

void HttpListenerResponse::Write(std::string_view bytes) {
    std::lock_guard lock(mutex_);
    // Close moves the body out, so bytes arriving later have no answer to join and are dropped.
    if (!closed_)
        body_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void HttpListenerResponse::Abort() {
    {
        std::lock_guard lock(mutex_);
        if (closed_)
            return;
        closed_ = true;
    }
    // The status, headers and body gathered so far are left out: the connection looks at the abort
    // flag first and closes without serializing anything.
    Message message;
    message.abort = true;
    message.keepAlive = false;
    if (sender_)
        sender_(std::move(message));
}

bool HttpListenerResponse::IsClosed() const {
    std::lock_guard lock(mutex_);
    return closed_;
}

void HttpListenerResponse::Close() {
    Message message;
    {
        std::lock_guard lock(mutex_);
        if (closed_)
            return;
        // Set in the same locked section that takes the snapshot, so no second Close, Abort or
        // Write can slip in between.
        closed_ = true;
        message.statusCode = statusCode_;
        message.statusDescription = statusDescription_.empty()
                                        ? std::string(HttpStatusCode::ReasonPhrase(statusCode_))
                                        : statusDescription_;
        message.headers = headers_;
        // Calling str on an rvalue lets the stream give up its buffer instead of copying a
        // possibly large body.
        message.body = std::move(body_).str();
        message.keepAlive = keepAlive_;
        // Works on a copy, so ContentType still returns what was set. With no type and the
        // encoding utf-8, the header becomes "text/plain; charset=utf-8".
        std::string type = contentType_;
        if (!contentEncoding_.empty()) {
            if (type.empty())
                type = "text/plain";
            type += "; charset=" + contentEncoding_;
        }
        if (!type.empty())
            message.headers.Add("Content-Type", type);
        // The test for 0 or more skips the unset -1 and makes the cast to an unsigned type sound.
        // Announcing 10 and writing 7 only logs, as the length sent is taken from the body.
        if (contentLength_ >= 0 && static_cast<std::size_t>(contentLength_) != message.body.size()) {
            LogConsole::Error("HttpListenerResponse: the content length " + std::to_string(contentLength_) +
                              " does not match the " + std::to_string(message.body.size()) +
                              " bytes written; sending the bytes written");
        }
    }
    // Called with the lock released, since the sender may write to the socket on this very thread
    // and would otherwise hold up other users of the response. Calling an empty std::function
    // would throw, hence the test.
    if (sender_)
        sender_(std::move(message));
}

}  // namespace Engine
