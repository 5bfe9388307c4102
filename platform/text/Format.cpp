/*
 * Expands a composite format into the caller's string in one left-to-right pass. Literal text is
 * copied up to the next brace; the item there is parsed into argument index, width and item
 * format; the argument then appends itself straight to the output, and padding is added around
 * what it wrote. One position variable drives the whole parse and is moved on by a small helper
 * that also detects an unclosed item. Format errors are thrown with the whole format and an
 * offset, and text appended before the error stays in the output.
 */
#include "platform/text/Format.h"

#include <cstddef>

#include "platform/text/Utf8.h"

namespace Engine {
namespace {

// The limits .NET applies: an index below one million, an alignment of less than a million
// columns. They keep a typo from asking for a gigabyte of padding.
constexpr std::size_t kIndexLimit = 1'000'000;
constexpr std::size_t kWidthLimit = 1'000'000;

std::string Quoted(std::string_view text) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '"';
    quoted.append(text);
    quoted += '"';
    return quoted;
}

// The offset counts bytes from 0 in the UTF-8 format, not visible characters.
[[noreturn]] void ThrowAt(std::string_view format, std::size_t offset, std::string_view what) {
    throw FormatError("Invalid format string " + Quoted(format) + " at offset " + std::to_string(offset) +
                      ": " + std::string(what));
}

std::string Describe(char c) {
    // Going through unsigned char keeps bytes from 0x80 up from becoming negative table indexes
    // where char is signed. Such bytes are shown in hex, since one unit of a multi-byte character
    // would not be valid text by itself; a line feed gives "byte 0x0A".
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7F) {
        static constexpr char kHex[] = "0123456789ABCDEF";
        return std::string("byte 0x") + kHex[byte >> 4] + kHex[byte & 0xF];
    }
    return std::string("'") + c + "'";
}

bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

void AppendFormat(std::string& out, std::string_view format, std::span<const FormatArg> args) {
    const std::size_t length = format.size();
    // Room for the literal text only: short results such as "2:05" then stay in the string's own
    // small buffer and cost no allocation at all.
    out.reserve(out.size() + length);
    std::size_t pos = 0;

    // Steps to the next character inside a format item; running off the end means the item was
    // never closed.
    const auto next = [&]() -> char {
        // The position moves before it is tested, so after a normal return it is the offset of the
        // returned character. The error points at the end of the format.
        if (++pos >= length) {
            ThrowAt(format, length, "format item is not closed with '}'");
        }
        return format[pos];
    };

    while (true) {
        // Literal text up to the next format item, unescaping "{{" and "}}" on the way.
        while (true) {
            if (pos >= length) {
                return;
            }
            // Searching bytes is enough for UTF-8 text: the units of a multi-byte character are
            // never equal to an ASCII brace.
            const std::size_t brace = format.find_first_of("{}", pos);
            if (brace == std::string_view::npos) {
                out.append(format.substr(pos));
                return;
            }
            out.append(format.substr(pos, brace - pos));
            pos = brace;
            const char open = format[pos];
            // "{{0}}" therefore comes out as "{0}": the first pair writes "{", the 0 is copied as
            // text and the last pair writes "}".
            if (pos + 1 < length && format[pos + 1] == open) {
                out += open;
                pos += 2;
                continue;
            }
            if (open == '}') {
                ThrowAt(format, pos, "'}' without a matching '{' (write \"}}\" for a literal brace)");
            }
            break;
        }

        // Kept so that later errors can quote the whole item and point at its opening brace.
        const std::size_t itemStart = pos;
        char ch = next();
        if (!IsAsciiDigit(ch)) {
            ThrowAt(format, pos,
                    "expected an argument index after '{' but found " + Describe(ch) +
                        " (write \"{{\" for a literal brace)");
        }
        std::size_t index = static_cast<std::size_t>(ch - '0');
        std::size_t width = 0;
        bool leftAlign = false;
        std::string_view itemFormat;

        ch = next();
        if (ch != '}') {
            // The limit is tested before each multiplication, so the index stays at or below
            // 9,999,999 and cannot overflow. A digit still waiting after the loop means the number
            // was too long.
            while (IsAsciiDigit(ch) && index < kIndexLimit) {
                index = index * 10 + static_cast<std::size_t>(ch - '0');
                ch = next();
            }
            if (IsAsciiDigit(ch)) {
                ThrowAt(format, pos, "argument index is too large");
            }
            while (ch == ' ') {
                ch = next();
            }
            if (ch == ',') {
                // Spaces may stand before the comma, after it and after the digits, but not
                // between '-' and the first digit.
                do {
                    ch = next();
                } while (ch == ' ');
                if (ch == '-') {
                    leftAlign = true;
                    ch = next();
                }
                if (!IsAsciiDigit(ch)) {
                    ThrowAt(format, pos, "expected alignment digits after ',' but found " + Describe(ch));
                }
                width = static_cast<std::size_t>(ch - '0');
                ch = next();
                while (IsAsciiDigit(ch) && width < kWidthLimit) {
                    width = width * 10 + static_cast<std::size_t>(ch - '0');
                    ch = next();
                }
                if (IsAsciiDigit(ch)) {
                    ThrowAt(format, pos, "alignment is too large");
                }
                while (ch == ' ') {
                    ch = next();
                }
            }
            if (ch != '}') {
                if (ch != ':') {
                    ThrowAt(format, pos, "unexpected " + Describe(ch) + " in format item");
                }
                // The item format runs to the first '}' with its spaces kept, and has no escape
                // for braces. "{0:}" gives an empty format, the same as "{0}".
                const std::size_t formatStart = pos + 1;
                while (true) {
                    ch = next();
                    if (ch == '}') {
                        break;
                    }
                    if (ch == '{') {
                        ThrowAt(format, pos, "'{' inside the format of a format item");
                    }
                }
                itemFormat = format.substr(formatStart, pos - formatStart);
            }
        }
        ++pos;  // past the closing brace

        // Checked only once the item is fully parsed, so that the message can quote all of it.
        // With two arguments, "{2}" ends here.
        if (index >= args.size()) {
            ThrowAt(format, itemStart,
                    "format item " + Quoted(format.substr(itemStart, pos - itemStart)) +
                        " refers to argument " + std::to_string(index) + " but " +
                        std::to_string(args.size()) +
                        (args.size() == 1 ? " argument was" : " arguments were") + " given");
        }

        // An offset rather than a pointer, because appending the value may reallocate the string.
        const std::size_t valueStart = out.size();
        // The argument knows only its own item format; the rethrow adds the item and its place in
        // the whole format. Exceptions of other types pass through unchanged.
        try {
            args[index].AppendTo(out, itemFormat);
        } catch (const FormatError& error) {
            ThrowAt(format, itemStart,
                    "format item " + Quoted(format.substr(itemStart, pos - itemStart)) + ": " + error.what());
        }

        // The value is measured in UTF-16 units, as .NET counts string length, and not in bytes. A
        // longer value is never cut. With "{0,6:0.0}" the value 2.5 writes three units, so three
        // spaces go in front of it; with -6 they follow it.
        if (width > 0) {
            const std::size_t written =
                Utf8::Utf16Length(std::string_view(out).substr(valueStart, out.size() - valueStart));
            if (written < width) {
                if (leftAlign) {
                    out.append(width - written, ' ');
                } else {
                    out.insert(valueStart, width - written, ' ');
                }
            }
        }
    }
}

}  // namespace Engine
