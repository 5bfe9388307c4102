#pragma once

#include <string>

namespace Engine {

/// An IP address and port, as text ("127.0.0.1", "::1").
struct HttpEndPoint {
    std::string address;
    int port = 0;
    std::string ToString() const {
        return (address.find(':') != std::string::npos ? "[" + address + "]" : address) + ":" +
               std::to_string(port);
    }
};

}  // namespace Engine
