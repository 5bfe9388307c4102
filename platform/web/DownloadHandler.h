#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

/// The body a web request received.
class DownloadHandler {
public:
    /// The body as text (the bytes as they came; the engine's texts are UTF-8).
    const std::string& text() const { return body_; }
    std::vector<std::uint8_t> data() const { return {body_.begin(), body_.end()}; }
    std::size_t size() const { return body_.size(); }

private:
    friend struct WebRequestAccess;
    std::string body_;
};

}  // namespace Engine
