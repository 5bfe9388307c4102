#pragma once

#include <optional>
#include <string>

#include "platform/web/HttpContent.h"
#include "platform/web/HttpHeaders.h"

namespace Engine {

/// A request for HttpClient::SendAsync.
struct HttpRequestMessage {
    std::string method = "GET";
    /// Absolute, or relative to the client's base address.
    std::string url;
    /// Sent after (and replacing same-named) default headers of the client.
    HttpHeaders headers;
    std::optional<HttpContent> content;
};

/// When SendAsync's task completes.
enum class HttpCompletionOption {
    ResponseContentRead,  ///< once the whole body is in
    ResponseHeadersRead,  ///< as soon as the headers are in; the body keeps arriving
};

}  // namespace Engine
