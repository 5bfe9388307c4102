#include "platform/text/FormatError.h"

namespace Engine {

FormatError::FormatError(const std::string& message) : std::runtime_error(message) {}

// Out of line so the class's vtable and type information live in one object file.
FormatError::~FormatError() = default;

}  // namespace Engine
