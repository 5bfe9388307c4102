#pragma once

#include <stdexcept>
#include <string>

namespace Engine {

/// Raised when reflection is used wrongly at run time: a value of the wrong type, a write through a
/// read-only reference, a call with the wrong arguments, an operation the type does not support.
/// Lookups by name never raise it: an unknown name gives an empty result instead.
class ReflectError : public std::runtime_error {
public:
    explicit ReflectError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace Engine
