#pragma once

// Internal to the web layer: what HttpListener makes of its prefixes.

#include <string>
#include <string_view>
#include <vector>

namespace Engine::Detail {

/// One prefix of an HttpListener ("http://127.0.0.1:8080/api/"), taken apart.
struct HttpListenerPrefix {
    bool secure = false;
    bool loopback = false;
    int port = 0;
    std::string path;

    /// Refuses a malformed prefix with std::invalid_argument, naming it and what is wrong.
    static HttpListenerPrefix Parse(const std::string& text);
};

/// Whether a request target lies under one of the prefix paths of its port.
bool PathServed(const std::vector<std::string>& paths, std::string_view target);

}  // namespace Engine::Detail
