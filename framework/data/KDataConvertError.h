#pragma once

#include <stdexcept>
#include <string>

namespace Oskel {

/// Raised by the cell-text conversions where a bad cell cannot simply fall back to a default: a
/// vector component that is no number, a dictionary entry that does not convert, a duplicate key.
class KDataConvertError : public std::runtime_error {
public:
    explicit KDataConvertError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace Oskel
