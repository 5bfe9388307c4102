#pragma once

#include <stdexcept>
#include <string>

namespace Oskel {

/// Raised by KReflection's field-by-field serializer for a field it has no binary form for.
class KReflectionError : public std::runtime_error {
public:
    explicit KReflectionError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace Oskel
