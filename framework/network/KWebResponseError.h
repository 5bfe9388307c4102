#pragma once

#include <stdexcept>
#include <string>

namespace Oskel::Network {

/// A response body that is not the web API's envelope (a JSON array with at least one element).
class KWebResponseError : public std::runtime_error {
public:
    explicit KWebResponseError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace Oskel::Network
