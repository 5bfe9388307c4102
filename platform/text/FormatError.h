#pragma once

#include <stdexcept>
#include <string>

namespace Engine {

/// A malformed composite format, format item, number or date-time format, or an item that names an
/// argument that was not given. The message says what was wrong and where.
class FormatError : public std::runtime_error {
public:
    explicit FormatError(const std::string& message);
    ~FormatError() override;
};

}  // namespace Engine
