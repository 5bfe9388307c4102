// KUtil's text, number and array helpers.
#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/util/KUtil.h"
#include "platform/text/NumberParse.h"

namespace Oskel {

namespace {

// The pieces between single spaces, empty ones kept ("a  b" has three); none for empty text.
std::vector<std::string_view> SplitAt(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    if (text.empty()) {
        return pieces;
    }
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        pieces.push_back(
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) {
            return pieces;
        }
        start = end + 1;
    }
}

template <class T, class Parse>
bool ScanPiece(std::string_view text, int count, T& value, Parse parse) {
    const std::vector<std::string_view> pieces = SplitAt(text, ' ');
    if (pieces.empty()) {
        return false;
    }
    if (count >= 1 && static_cast<std::size_t>(count) <= pieces.size()) {
        value = parse(pieces[static_cast<std::size_t>(count) - 1]).value_or(T{});
    }
    return true;
}

// The next code point of UTF-8 text at `i` (advanced past it); U+FFFD for a malformed sequence,
// which consumes one byte.
char32_t NextCodePoint(std::string_view text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    int length = lead < 0x80           ? 1
                 : (lead >> 5) == 0x6  ? 2
                 : (lead >> 4) == 0xE  ? 3
                 : (lead >> 3) == 0x1E ? 4
                                       : 0;
    if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) {
        ++i;
        return 0xFFFD;
    }
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        const unsigned char next = byte(i + static_cast<std::size_t>(k));
        if ((next & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        code = (code << 6) | (next & 0x3F);
    }
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += static_cast<std::size_t>(length);
    return code;
}

// a % m with the sign of a, on 32-bit values held in unsigned form (two's complement).
std::uint32_t SignedRemainder(std::uint32_t a, std::uint32_t m) {
    const bool negative = (a >> 31) != 0;
    const std::uint32_t magnitude = negative ? 0u - a : a;
    const std::uint32_t remainder = magnitude % m;
    return negative ? 0u - remainder : remainder;
}

}  // namespace

bool KUtil::Sscanf(std::string_view firststring, int count, std::int32_t& value) {
    return ScanPiece(firststring, count, value, [](std::string_view p) { return Engine::ParseInt(p); });
}

bool KUtil::Sscanf(std::string_view firststring, int count, float& value) {
    return ScanPiece(firststring, count, value, [](std::string_view p) { return Engine::ParseFloat(p); });
}

void KUtil::Sscanf(std::string_view firststring, int count, std::int64_t& value) {
    ScanPiece(firststring, count, value, [](std::string_view p) { return Engine::ParseInt64(p); });
}

std::int32_t KUtil::StringHash(std::string_view str) {
    constexpr std::uint32_t p = 1000000009u;
    std::uint32_t hash = 0;
    std::uint32_t power = 1;
    const auto step = [&](std::uint32_t unit) {
        hash = SignedRemainder(hash + (unit - 96u) * power, p);
        power = SignedRemainder(power * 31u, p);
    };
    for (std::size_t i = 0; i < str.size();) {
        const char32_t code = NextCodePoint(str, i);
        if (code > 0xFFFF) {
            const char32_t v = code - 0x10000;
            step(static_cast<std::uint32_t>(0xD800 + (v >> 10)));
            step(static_cast<std::uint32_t>(0xDC00 + (v & 0x3FF)));
        } else {
            step(static_cast<std::uint32_t>(code));
        }
    }
    return static_cast<std::int32_t>(hash);
}

void KUtil::Memset(std::span<std::int32_t> target, std::int32_t value) {
    std::fill(target.begin(), target.end(), value);
}

void KUtil::Memset(std::span<std::int32_t> target, std::int32_t value, int count) {
    if (count > 0 && static_cast<std::size_t>(count) > target.size()) {
        throw std::out_of_range("Memset: count " + std::to_string(count) + " past an array of " +
                                std::to_string(target.size()));
    }
    if (count > 0) {
        std::fill_n(target.begin(), count, value);
    }
}

bool KUtil::TryParse(std::string_view str, Engine::Vector3& v, char sp) {
    const std::vector<std::string_view> pieces = SplitAt(str, sp);
    if (pieces.size() < 3) {
        return false;
    }
    v = Engine::Vector3(Engine::ParseFloat(pieces[0]).value_or(0.0f),
                        Engine::ParseFloat(pieces[1]).value_or(0.0f),
                        Engine::ParseFloat(pieces[2]).value_or(0.0f));
    return true;
}

}  // namespace Oskel

#include <cstdio>

#include "platform/text/Format.h"

namespace Oskel {

void KUtil::WriteLog(std::string_view log, std::initializer_list<Engine::FormatArg> args) {
    const std::string line =
        Engine::Format(log, std::span<const Engine::FormatArg>(args.begin(), args.size()));
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}

void KUtil::Log(std::string_view text, const Engine::Vector3& savePosition) {
    // The text is an argument, never the format: a brace in it is only a brace.
    WriteLog("{0}({1:0.0}, {2:0.0}, {3:0.0})", {text, savePosition.x, savePosition.y, savePosition.z});
}

}  // namespace Oskel
