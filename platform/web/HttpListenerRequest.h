#pragma once

#include <istream>
#include <memory>
#include <optional>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include "platform/web/HttpEndPoint.h"
#include "platform/web/HttpHeaders.h"

namespace Engine {

/// A request an HttpListener received, complete with its body.
class HttpListenerRequest {
public:
    struct Parts {
        std::string method;
        std::string rawUrl;  ///< the request target, "/path?query"
        std::string url;     ///< absolute: scheme, Host header (or local address), target
        int versionMajor = 1;
        int versionMinor = 1;
        HttpHeaders headers;
        std::string body;
        HttpEndPoint remote;
        HttpEndPoint local;
        bool secure = false;
        bool keepAlive = true;
    };
    explicit HttpListenerRequest(Parts parts);
    HttpListenerRequest(const HttpListenerRequest&) = delete;
    HttpListenerRequest& operator=(const HttpListenerRequest&) = delete;

    const std::string& HttpMethod() const { return parts_.method; }
    const std::string& Url() const { return parts_.url; }
    const std::string& RawUrl() const { return parts_.rawUrl; }
    /// The target's path, without the query, as sent (not decoded).
    std::string Path() const;
    /// Decoded query pairs in order.
    const std::vector<std::pair<std::string, std::string>>& QueryString() const { return query_; }
    /// The first value of a query parameter.
    std::optional<std::string> GetQueryValue(std::string_view name) const;
    const HttpHeaders& Headers() const { return parts_.headers; }
    std::string ContentType() const { return parts_.headers.Get("Content-Type").value_or(""); }
    /// The announced body length; -1 when the request announced none (no body, or chunked).
    long long ContentLength64() const { return contentLength_; }
    bool HasEntityBody() const { return !parts_.body.empty(); }
    const std::string& Body() const { return parts_.body; }
    /// The body as a stream (one per request; reading moves it on).
    std::istream& InputStream() { return stream_; }
    const HttpEndPoint& RemoteEndPoint() const { return parts_.remote; }
    const HttpEndPoint& LocalEndPoint() const { return parts_.local; }
    bool IsSecureConnection() const { return parts_.secure; }
    bool KeepAlive() const { return parts_.keepAlive; }
    /// "1.1"
    std::string ProtocolVersion() const;

private:
    /// Reads the body in place, without a copy.
    struct BodyBuffer : std::streambuf {
        explicit BodyBuffer(const std::string& text) {
            char* begin = const_cast<char*>(text.data());
            setg(begin, begin, begin + text.size());
        }
    };
    Parts parts_;
    std::vector<std::pair<std::string, std::string>> query_;
    long long contentLength_ = -1;
    BodyBuffer buffer_;
    std::istream stream_;
};

}  // namespace Engine
