#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/text/UnicodeCategory.h"
#include "platform/text/Utf8CodePoints.h"

/// UTF-8 text helpers. Character classes and case mappings come from utf8proc and follow .NET's
/// char methods, but work on whole code points rather than UTF-16 units. Ill-formed bytes are read
/// as U+FFFD everywhere (see Utf8CodePoints).
namespace Engine::Utf8 {

/// The code points of `text`, decoded as they are walked.
inline Utf8CodePoints CodePoints(std::string_view text) {
    return Utf8CodePoints(text);
}

/// Number of code points; each ill-formed subpart counts as one.
std::size_t Length(std::string_view text);
/// Number of UTF-16 code units the text would take (code points above U+FFFF take two): the length
/// .NET's string.Length reports, which is what composite formatting pads to.
std::size_t Utf16Length(std::string_view text);
/// True when `text` is well-formed UTF-8 (no overlong forms, surrogates or values above U+10FFFF).
bool IsValid(std::string_view text);

/// Appends the UTF-8 encoding of `codePoint`; surrogates and values above U+10FFFF become U+FFFD.
void Append(std::string& out, char32_t codePoint);
/// The UTF-8 encoding of one code point (see Append).
std::string Encode(char32_t codePoint);

UnicodeCategory GetCategory(char32_t codePoint);
/// Lu, Ll, Lt, Lm or Lo.
bool IsLetter(char32_t codePoint);
/// Nd (decimal digits of any script, not only 0-9).
bool IsDigit(char32_t codePoint);
bool IsLetterOrDigit(char32_t codePoint);
/// Unicode White_Space as char.IsWhiteSpace has it: Zs, Zl, Zp, U+0009-U+000D, U+0085 and U+00A0.
bool IsWhiteSpace(char32_t codePoint);

/// Simple (one-to-one) case mappings, as the invariant culture uses them: "ß" stays "ß", and the
/// Turkish "ı" and "İ" keep their own form.
char32_t ToUpper(char32_t codePoint);
char32_t ToLower(char32_t codePoint);
/// The text with every code point mapped by ToUpper / ToLower (ill-formed bytes become U+FFFD).
std::string ToUpperInvariant(std::string_view text);
std::string ToLowerInvariant(std::string_view text);

/// The text without leading and trailing white space (IsWhiteSpace); a view into `text`.
std::string_view Trim(std::string_view text);
std::string_view TrimStart(std::string_view text);
std::string_view TrimEnd(std::string_view text);

}  // namespace Engine::Utf8
