/*
 * Turns the parts of a received request into what a handler reads. The constructor works out the
 * query pairs and the announced length once, and the accessors return those results or slices of
 * the raw target.
 */
#include "platform/web/HttpListenerRequest.h"

#include "platform/web/UrlEncoding.h"

namespace Engine {

// The buffer points into parts_.body, so parts_ must stay declared before buffer_ and stream_:
// members are built in declaration order.
HttpListenerRequest::HttpListenerRequest(Parts parts)
    : parts_(std::move(parts)), buffer_(parts_.body), stream_(&buffer_) {
    const std::size_t question = parts_.rawUrl.find('?');
    if (question != std::string::npos) {
        query_ = UrlEncoding::ParseQuery(std::string_view(parts_.rawUrl).substr(question + 1));
    }
    if (const std::optional<std::string> length = parts_.headers.Get("Content-Length")) {
        // The parser has already refused malformed lengths, so this is digits only.
        contentLength_ = 0;
        for (const char c : *length) {
            if (c < '0' || c > '9')
                break;
            // "137" builds up as 1, 13, 137.
            contentLength_ = contentLength_ * 10 + (c - '0');
        }
    }
}

std::string HttpListenerRequest::Path() const {
    // Without a '?', find gives npos and substr returns the whole target.
    return parts_.rawUrl.substr(0, parts_.rawUrl.find('?'));
}

std::optional<std::string> HttpListenerRequest::GetQueryValue(std::string_view name) const {
    for (const auto& [key, value] : query_) {
        if (key == name)
            return value;
    }
    return std::nullopt;
}

std::string HttpListenerRequest::ProtocolVersion() const {
    return std::to_string(parts_.versionMajor) + "." + std::to_string(parts_.versionMinor);
}

}  // namespace Engine
