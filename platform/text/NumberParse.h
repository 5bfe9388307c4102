#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

/// Reading numbers and truth values the way .NET's Parse methods read them under the invariant
/// culture. Every function returns nothing for empty text, garbage, or a value outside the type.
///
/// Integers: leading and trailing white space (space, tab, CR, LF, VT, FF) and one leading '+' or
/// '-', then ASCII digits only: "1.5", "1e3" and "1,000" are not integers. "-0" is a valid
/// unsigned zero, as in .NET.
///
/// Floating point additionally takes a decimal point ('.'), an exponent ("1.5e-3", "2E+10") and
/// thousands separators: a ',' anywhere in the integer part after its first digit is skipped, so
/// "1,234.5" is 1234.5 and "1,2,3" is 123 ("," first, or after the point, is garbage).
/// "Infinity", "-Infinity" and "NaN" (any letter case) are read too. Results are correctly
/// rounded; a value too large for the type gives nothing, one too small gives zero.
namespace Engine {

std::optional<std::int32_t> ParseInt(std::string_view text);
std::optional<std::int64_t> ParseInt64(std::string_view text);
std::optional<std::uint32_t> ParseUInt(std::string_view text);
std::optional<std::uint64_t> ParseUInt64(std::string_view text);

std::optional<double> ParseDouble(std::string_view text);
std::optional<float> ParseFloat(std::string_view text);

/// "true" or "false" in any letter case, with Unicode white space (and NUL characters) around it.
std::optional<bool> ParseBool(std::string_view text);

}  // namespace Engine
