#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Oskel {

/// Small string helpers of the toolbox. Numbers are read as Engine::ParseInt and friends read
/// them (invariant culture: white space and a sign allowed, nothing else).
class StringExtensions {
public:
    StringExtensions() = delete;

    /// Piece number `token` (from 0) of `str` cut at any of space, ",", tab, line feed and "/"
    /// (empty pieces count); "" when there are fewer pieces or `token` is negative.
    static std::string GetToken(std::string_view str, int token);
    /// True for an empty string (a C++ string is never missing).
    static bool IsEmpty(std::string_view str) { return str.empty(); }
    /// The text as a 16-, 32- or 64-bit integer; 0 when it is not one (or does not fit).
    static std::int16_t ToShort(std::string_view str);
    static std::int32_t ToInt(std::string_view str);
    static std::int64_t ToLong(std::string_view str);
};

}  // namespace Oskel
