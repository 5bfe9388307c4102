/*
 * Converts text to and from the form-urlencoded format, byte by byte, so UTF-8 passes through as
 * its separate bytes. ParseQuery splits the raw text first and decodes the pieces afterwards,
 * which keeps an encoded '&' or '=' inside its value.
 */
#include "platform/web/UrlEncoding.h"

namespace Engine {

namespace {

// Accepts both letter cases; -1 marks a character that is not a hex digit.
int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string UrlEncoding::Encode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Unsigned, so the shift below gives an index of 0 to 15 for bytes above 127 too: 0xC3
        // gives 12 and 3, written "%C3".
        const auto byte = static_cast<unsigned char>(c);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '_' || c == '.' || c == '~') {
            out += c;
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        }
    }
    return out;
}

std::string UrlEncoding::Decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            // The bound is tested before the digits are read, so "%4" at the end stays as it is.
            // "%41" gives 4 * 16 + 1 = 65, the letter A.
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
                   HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

std::vector<std::pair<std::string, std::string>> UrlEncoding::ParseQuery(std::string_view query) {
    std::vector<std::pair<std::string, std::string>> pairs;
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view part = query.substr(0, amp);
        // Empty parts are skipped: "a=1&&b=2" gives two pairs.
        if (!part.empty()) {
            const std::size_t eq = part.find('=');
            if (eq == std::string_view::npos) {
                pairs.emplace_back(Decode(part), std::string());
            } else {
                // Splits at the first '=', so "a=b=c" gives the name "a" and the value "b=c".
                pairs.emplace_back(Decode(part.substr(0, eq)), Decode(part.substr(eq + 1)));
            }
        }
        // Needed for the last part: npos + 1 wraps to 0, which would remove nothing and loop
        // forever.
        if (amp == std::string_view::npos)
            break;
        query.remove_prefix(amp + 1);
    }
    return pairs;
}

}  // namespace Engine
