#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Engine {

/// Numbers formatted as .NET (Core 3.0 and later) formats them under the invariant culture.
///
/// Standard formats: "D"/"d" with minimum digits (integers), "X"/"x" hexadecimal (integers, two's
/// complement of the value's own width), "F" fixed, "N" with digit grouping, "E" scientific,
/// "G" general, "P" percent ("50.00 %"), "C" currency ("¤"), "R" round-trip (floating point); each
/// with an optional precision of up to 999. Anything else is a custom format: "0", "#", ".", ",",
/// "%", "‰", "E+0", quoted text, "\" escapes and up to three ";" sections (positive;negative;zero).
///
/// Rounding follows .NET exactly. Standard formats round the exact binary value of a double, ties
/// to even (2.5 "F0" gives "2"). Custom formats first take 15 significant digits (7 for float),
/// then round half away from zero: 2.5 "0" gives "3", and 1.005 "0.00" gives "1.01" although the
/// double lies just below 1.005. Negative values that round to zero keep their sign ("-0").
/// An empty format gives "G": the shortest text that reads back as the same value.
///
/// Every function appends to `out` and throws FormatError for a format that does not apply.
class NumberFormatter {
public:
    /// `byteWidth` is the size of the original integer type, which "X" needs for negative values.
    static void AppendSigned(std::string& out, std::int64_t value, std::string_view format,
                             int byteWidth = 8);
    static void AppendUnsigned(std::string& out, std::uint64_t value, std::string_view format,
                               int byteWidth = 8);
    static void AppendDouble(std::string& out, double value, std::string_view format);
    static void AppendSingle(std::string& out, float value, std::string_view format);
};

}  // namespace Engine
