#include "platform/text/Utf8.h"

#include <utf8proc.h>

namespace Engine::Utf8 {
namespace {

bool IsScalarValue(char32_t c) {
    return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

template <class Map>
std::string MapCodePoints(std::string_view text, Map map) {
    std::string out;
    out.reserve(text.size());
    std::size_t offset = 0;
    while (offset < text.size()) {
        const unsigned char byte = static_cast<unsigned char>(text[offset]);
        if (byte < 0x80) {
            // ASCII is the common case in this game's data; skip the table look-up for it.
            out += static_cast<char>(map(byte));
            ++offset;
            continue;
        }
        Append(out, map(Utf8CodePoints::DecodeNext(text, offset)));
    }
    return out;
}

}  // namespace

std::size_t Length(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t offset = 0; offset < text.size(); ++count) {
        Utf8CodePoints::DecodeNext(text, offset);
    }
    return count;
}

std::size_t Utf16Length(std::string_view text) {
    std::size_t units = 0;
    for (std::size_t offset = 0; offset < text.size();) {
        units += Utf8CodePoints::DecodeNext(text, offset) > 0xFFFF ? 2 : 1;
    }
    return units;
}

bool IsValid(std::string_view text) {
    for (std::size_t offset = 0; offset < text.size();) {
        const std::size_t start = offset;
        // U+FFFD is either written in the text itself or stands for ill-formed bytes; only the
        // first spells its own encoding.
        if (Utf8CodePoints::DecodeNext(text, offset) == Utf8CodePoints::kReplacement &&
            text.substr(start, offset - start) != "\xEF\xBF\xBD") {
            return false;
        }
    }
    return true;
}

void Append(std::string& out, char32_t c) {
    if (!IsScalarValue(c)) {
        c = Utf8CodePoints::kReplacement;
    }
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string Encode(char32_t codePoint) {
    std::string out;
    Append(out, codePoint);
    return out;
}

UnicodeCategory GetCategory(char32_t c) {
    if (c > 0x10FFFF) {
        return UnicodeCategory::OtherNotAssigned;
    }
    // utf8proc orders its categories differently from .NET; this table maps one to the other.
    static constexpr UnicodeCategory kFromUtf8proc[] = {
        UnicodeCategory::OtherNotAssigned,         // CN
        UnicodeCategory::UppercaseLetter,          // LU
        UnicodeCategory::LowercaseLetter,          // LL
        UnicodeCategory::TitlecaseLetter,          // LT
        UnicodeCategory::ModifierLetter,           // LM
        UnicodeCategory::OtherLetter,              // LO
        UnicodeCategory::NonSpacingMark,           // MN
        UnicodeCategory::SpacingCombiningMark,     // MC
        UnicodeCategory::EnclosingMark,            // ME
        UnicodeCategory::DecimalDigitNumber,       // ND
        UnicodeCategory::LetterNumber,             // NL
        UnicodeCategory::OtherNumber,              // NO
        UnicodeCategory::ConnectorPunctuation,     // PC
        UnicodeCategory::DashPunctuation,          // PD
        UnicodeCategory::OpenPunctuation,          // PS
        UnicodeCategory::ClosePunctuation,         // PE
        UnicodeCategory::InitialQuotePunctuation,  // PI
        UnicodeCategory::FinalQuotePunctuation,    // PF
        UnicodeCategory::OtherPunctuation,         // PO
        UnicodeCategory::MathSymbol,               // SM
        UnicodeCategory::CurrencySymbol,           // SC
        UnicodeCategory::ModifierSymbol,           // SK
        UnicodeCategory::OtherSymbol,              // SO
        UnicodeCategory::SpaceSeparator,           // ZS
        UnicodeCategory::LineSeparator,            // ZL
        UnicodeCategory::ParagraphSeparator,       // ZP
        UnicodeCategory::Control,                  // CC
        UnicodeCategory::Format,                   // CF
        UnicodeCategory::Surrogate,                // CS
        UnicodeCategory::PrivateUse,               // CO
    };
    const auto category = static_cast<std::size_t>(utf8proc_category(static_cast<utf8proc_int32_t>(c)));
    return category < std::size(kFromUtf8proc) ? kFromUtf8proc[category] : UnicodeCategory::OtherNotAssigned;
}

bool IsLetter(char32_t c) {
    if (c < 0x80) {
        return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
    }
    return GetCategory(c) <= UnicodeCategory::OtherLetter;
}

bool IsDigit(char32_t c) {
    if (c < 0x80) {
        return c >= '0' && c <= '9';
    }
    return GetCategory(c) == UnicodeCategory::DecimalDigitNumber;
}

bool IsLetterOrDigit(char32_t c) {
    return IsLetter(c) || IsDigit(c);
}

bool IsWhiteSpace(char32_t c) {
    if (c == U' ' || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0) {
        return true;
    }
    if (c < 0x100) {
        return false;
    }
    const UnicodeCategory category = GetCategory(c);
    return category == UnicodeCategory::SpaceSeparator || category == UnicodeCategory::LineSeparator ||
           category == UnicodeCategory::ParagraphSeparator;
}

char32_t ToUpper(char32_t c) {
    // utf8proc upper-cases U+00DF (sharp s) to U+1E9E, which the simple mapping does not do; and
    // .NET's invariant culture keeps the dotless i (U+0131) as it is, so "ı" never turns into "I".
    if (!IsScalarValue(c) || c == 0x00DF || c == 0x0131) {
        return c;
    }
    return static_cast<char32_t>(utf8proc_toupper(static_cast<utf8proc_int32_t>(c)));
}

char32_t ToLower(char32_t c) {
    // Likewise the dotted capital I (U+0130) keeps its dot instead of becoming "i".
    if (!IsScalarValue(c) || c == 0x0130) {
        return c;
    }
    return static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(c)));
}

std::string ToUpperInvariant(std::string_view text) {
    return MapCodePoints(text, [](char32_t c) -> char32_t {
        if (c < 0x80) {
            return c >= 'a' && c <= 'z' ? c - 0x20 : c;
        }
        return ToUpper(c);
    });
}

std::string ToLowerInvariant(std::string_view text) {
    return MapCodePoints(text, [](char32_t c) -> char32_t {
        if (c < 0x80) {
            return c >= 'A' && c <= 'Z' ? c + 0x20 : c;
        }
        return ToLower(c);
    });
}

std::string_view TrimStart(std::string_view text) {
    std::size_t offset = 0;
    while (offset < text.size()) {
        std::size_t next = offset;
        if (!IsWhiteSpace(Utf8CodePoints::DecodeNext(text, next))) {
            break;
        }
        offset = next;
    }
    return text.substr(offset);
}

std::string_view TrimEnd(std::string_view text) {
    // Decoding runs forwards only, so remember where the last non-space code point ended.
    std::size_t end = 0;
    for (std::size_t offset = 0; offset < text.size();) {
        if (!IsWhiteSpace(Utf8CodePoints::DecodeNext(text, offset))) {
            end = offset;
        }
    }
    return text.substr(0, end);
}

std::string_view Trim(std::string_view text) {
    return TrimEnd(TrimStart(text));
}

}  // namespace Engine::Utf8
