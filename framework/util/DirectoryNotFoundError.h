#pragma once

#include <stdexcept>
#include <string>

namespace Oskel {

/// A folder that an operation needs does not exist.
class DirectoryNotFoundError : public std::runtime_error {
public:
    explicit DirectoryNotFoundError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace Oskel
