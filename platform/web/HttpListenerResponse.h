#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>

#include "platform/web/HttpHeaders.h"

namespace Engine {

/// The answer to an HttpListener request, sent by Close (or when the context is released).
/// Thread safe; after Close every change is ignored.
class HttpListenerResponse {
public:
    /// What Close hands to the connection.
    struct Message {
        int statusCode = 200;
        std::string statusDescription;
        HttpHeaders headers;
        std::string body;
        bool keepAlive = true;
        /// No answer at all: the connection is closed instead (see Abort).
        bool abort = false;
    };
    using Sender = std::function<void(Message)>;

    explicit HttpListenerResponse(Sender sender) : sender_(std::move(sender)) {}
    ~HttpListenerResponse();
    HttpListenerResponse(const HttpListenerResponse&) = delete;
    HttpListenerResponse& operator=(const HttpListenerResponse&) = delete;

    int StatusCode() const;
    /// 100 to 999; others are refused with std::invalid_argument.
    void SetStatusCode(int code);
    /// The reason phrase; by default the code's standard one.
    std::string StatusDescription() const;
    void SetStatusDescription(std::string text);
    std::string ContentType() const;
    void SetContentType(std::string type);
    /// The text encoding of the body ("utf-8"), sent as the charset of the content type
    /// (text/plain when no type is set).
    std::string ContentEncoding() const;
    void SetContentEncoding(std::string charset);
    /// The announced length; -1 (the default) sends the length of what was written. A length set
    /// that differs from the body at Close is logged as an error and the true length sent.
    long long ContentLength64() const;
    void SetContentLength64(long long length);
    bool KeepAlive() const;
    void SetKeepAlive(bool keepAlive);
    /// Further headers (not Content-Length, Content-Type, Transfer-Encoding or Connection, which
    /// the properties above decide).
    void AddHeader(std::string name, std::string value);
    void SetHeader(const std::string& name, std::string value);
    HttpHeaders Headers() const;

    /// Appends to the body.
    void Write(std::string_view bytes);
    /// The body as a stream; use it from one thread at a time.
    std::ostream& OutputStream() { return body_; }

    /// Sends the answer; later calls do nothing.
    void Close();
    /// Closes the connection instead of answering, as a server that failed mid-request would: the
    /// client sees the connection end with no answer. Later calls, and Close, do nothing.
    void Abort();
    bool IsClosed() const;

private:
    mutable std::mutex mutex_;
    Sender sender_;
    bool closed_ = false;
    int statusCode_ = 200;
    std::string statusDescription_;
    std::string contentType_;
    std::string contentEncoding_;
    long long contentLength_ = -1;
    bool keepAlive_ = true;
    HttpHeaders headers_;
    std::ostringstream body_;
};

}  // namespace Engine
