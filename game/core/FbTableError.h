#pragma once

#include <stdexcept>
#include <string>

namespace Oskel::Pennyroad {

/// Raised when a tab-separated data table does not fit its record type: a column title that names
/// no field, a cell that does not parse, a line with more cells than titles. The message names the
/// record type, the line and the column (both counted from 1).
class FbTableError : public std::runtime_error {
public:
    explicit FbTableError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace Oskel::Pennyroad
