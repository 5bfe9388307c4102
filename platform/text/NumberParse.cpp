/*
 * Turns text into integers, floating-point numbers and booleans, giving an empty optional rather
 * than an error for input that does not fit. The typed entry points at the end pick a template
 * instantiation, and that target type sets the accepted range. Integers are accumulated digit by
 * digit in 64 bits and range-checked afterwards. Floating-point text is rewritten into a plain
 * form for std::from_chars, and falls back to the infinity and NaN names when it is not a number.
 * No state is kept between calls.
 */
#include "platform/text/NumberParse.h"

#include <charconv>
#include <limits>
#include <string>
#include <system_error>
#include <type_traits>

#include "platform/text/Utf8.h"

namespace Engine {
namespace {

// The white space .NET's number parsing skips: ASCII only, unlike char.IsWhiteSpace.
bool IsNumberWhite(char c) {
    // The range '\t' to '\r' covers tab, line feed, vertical tab, form feed and carriage return.
    return c == ' ' || (c >= '\t' && c <= '\r');
}
bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

// The result is a view into the caller's buffer; text that is all white space comes back empty.
std::string_view TrimNumberWhite(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsNumberWhite(text[begin])) {
        ++begin;
    }
    while (end > begin && IsNumberWhite(text[end - 1])) {
        --end;
    }
    return text.substr(begin, end - begin);
}

// Accepts one optional sign followed directly by digits, so "- 5" and "1,000" both fail. The sign
// is held apart and the magnitude built unsigned, which lets the most negative value pass through
// without signed overflow.
template <class T>
std::optional<T> ParseInteger(std::string_view text) {
    text = TrimNumberWhite(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Catches empty or blank input as well as a lone sign.
    if (text.empty()) {
        return std::nullopt;
    }
    std::uint64_t magnitude = 0;
    for (const char c : text) {
        if (!IsAsciiDigit(c)) {
            return std::nullopt;
        }
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tests before multiplying, since unsigned wraparound would go unnoticed. With magnitude
        // 1844674407370955161, a next digit of 5 gives exactly the 64-bit maximum and passes,
        // while 6 lowers the bound to 1844674407370955160 and is rejected.
        if (magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
            return std::nullopt;
        }
        magnitude = magnitude * 10 + digit;
    }
    if constexpr (std::is_signed_v<T>) {
        // The negative side reaches one further: for 32 bits, 2147483648 is accepted only with a
        // minus sign.
        const auto limit = static_cast<std::uint64_t>(std::numeric_limits<T>::max()) + (negative ? 1 : 0);
        if (magnitude > limit) {
            return std::nullopt;
        }
        // Negating while still unsigned is well defined; the narrowing cast then yields the signed
        // value, even for the minimum.
        return negative ? static_cast<T>(0 - magnitude) : static_cast<T>(magnitude);
    } else {
        // "-0" is valid for unsigned types; other negative values are not.
        if (magnitude > std::numeric_limits<T>::max() || (negative && magnitude != 0)) {
            return std::nullopt;
        }
        return static_cast<T>(magnitude);
    }
}

// Folds only ASCII letters on both sides; other bytes must match exactly.
bool EqualsIgnoringCase(std::string_view text, std::string_view word) {
    if (text.size() != word.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c + 0x20);
        }
        char w = word[i];
        if (w >= 'A' && w <= 'Z') {
            w = static_cast<char>(w + 0x20);
        }
        if (c != w) {
            return false;
        }
    }
    return true;
}

// The invariant culture's names for the values that are no numbers.
template <class T>
std::optional<T> ParseSymbol(std::string_view text) {
    text = Utf8::Trim(text);
    constexpr T kInfinity = std::numeric_limits<T>::infinity();
    if (EqualsIgnoringCase(text, "Infinity") || EqualsIgnoringCase(text, "+Infinity")) {
        return kInfinity;
    }
    if (EqualsIgnoringCase(text, "-Infinity")) {
        return -kInfinity;
    }
    if (EqualsIgnoringCase(text, "NaN") || EqualsIgnoringCase(text, "+NaN") ||
        EqualsIgnoringCase(text, "-NaN")) {
        return std::numeric_limits<T>::quiet_NaN();
    }
    return std::nullopt;
}

// The sign is removed first and applied to the final result, so "-0" gives negative zero.
template <class T>
std::optional<T> ParseFloating(std::string_view original) {
    std::string_view text = TrimNumberWhite(original);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }

    // Rewrite the number without separators and with a bounded exponent for std::from_chars,
    // which then does the correctly rounded conversion.
    std::string normalized;
    normalized.reserve(text.size() + 8);
    std::size_t i = 0;
    bool anyDigit = false;
    // Counted from the first nonzero digit: "00120" has 3. With no such digit, the zeros after the
    // point count instead: "0.001" has 2.
    int significantIntegerDigits = 0;  // for telling overflow from underflow
    int leadingFractionZeros = 0;
    bool nonZeroSeen = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (IsAsciiDigit(c)) {
            anyDigit = true;
            nonZeroSeen = nonZeroSeen || c != '0';
            significantIntegerDigits += nonZeroSeen ? 1 : 0;
            normalized += c;
        } else if (c != ',' || !anyDigit) {
            break;
        }
    }
    // Separators are skipped only before the point, so "1,234.5" becomes "1234.5" but "1.2,3" is
    // rejected.
    if (i < text.size() && text[i] == '.') {
        normalized += '.';
        for (++i; i < text.size() && IsAsciiDigit(text[i]); ++i) {
            anyDigit = true;
            if (!nonZeroSeen && text[i] == '0') {
                ++leadingFractionZeros;
            }
            nonZeroSeen = nonZeroSeen || text[i] != '0';
            normalized += text[i];
        }
    }
    // Passes the untouched text, because the symbol names are matched together with their sign.
    if (!anyDigit) {
        return ParseSymbol<T>(original);
    }
    long long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        bool negativeExponent = false;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
            negativeExponent = text[j] == '-';
            ++j;
        }
        if (j < text.size() && IsAsciiDigit(text[j])) {
            for (; j < text.size() && IsAsciiDigit(text[j]); ++j) {
                // Saturate: any exponent this large already decides overflow or underflow.
                if (exponent < 100'000'000) {
                    exponent = exponent * 10 + (text[j] - '0');
                }
            }
            exponent = negativeExponent ? -exponent : exponent;
            i = j;
        }
        // An 'e' without digits is not part of the number, and so is trailing garbage.
    }
    if (i != text.size()) {
        return ParseSymbol<T>(original);
    }
    if (exponent != 0) {
        normalized += 'e';
        normalized += std::to_string(exponent);
    }

    T value{};
    const auto result = std::from_chars(normalized.data(), normalized.data() + normalized.size(), value,
                                        std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // Estimates the decimal position of the leading digit; its sign is enough, as only extreme
        // values get here. "1e400" gives 1 + 400, an overflow, while "0.001e-400" gives -2 - 400,
        // which becomes zero.
        const long long magnitude =
            (significantIntegerDigits > 0 ? significantIntegerDigits : -leadingFractionZeros) + exponent;
        if (magnitude > 0) {
            return std::nullopt;  // too large for the type
        }
        value = 0;  // too small: reads as zero, as in .NET
    } else if (result.ec != std::errc() || result.ptr != normalized.data() + normalized.size()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

}  // namespace

std::optional<std::int32_t> ParseInt(std::string_view text) {
    return ParseInteger<std::int32_t>(text);
}
std::optional<std::int64_t> ParseInt64(std::string_view text) {
    return ParseInteger<std::int64_t>(text);
}
std::optional<std::uint32_t> ParseUInt(std::string_view text) {
    return ParseInteger<std::uint32_t>(text);
}
std::optional<std::uint64_t> ParseUInt64(std::string_view text) {
    return ParseInteger<std::uint64_t>(text);
}

std::optional<double> ParseDouble(std::string_view text) {
    return ParseFloating<double>(text);
}
// Converts straight to float, avoiding a second rounding through double; "1e39" is out of range
// here but valid for ParseDouble.
std::optional<float> ParseFloat(std::string_view text) {
    return ParseFloating<float>(text);
}

std::optional<bool> ParseBool(std::string_view text) {
    // .NET trims white space and NUL characters alike here.
    while (true) {
        // Repeats because removing NULs can expose more white space, and the reverse. Each pass
        // either shortens the text or ends the loop.
        const std::string_view trimmed = Utf8::Trim(text);
        std::size_t begin = 0;
        std::size_t end = trimmed.size();
        while (begin < end && trimmed[begin] == '\0') {
            ++begin;
        }
        while (end > begin && trimmed[end - 1] == '\0') {
            --end;
        }
        const std::string_view stripped = trimmed.substr(begin, end - begin);
        if (stripped.size() == text.size()) {
            break;
        }
        text = stripped;
    }
    if (EqualsIgnoringCase(text, "true")) {
        return true;
    }
    if (EqualsIgnoringCase(text, "false")) {
        return false;
    }
    return std::nullopt;
}

}  // namespace Engine
