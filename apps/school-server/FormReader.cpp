/*
 * Splits a form body once, then hands out its fields by name, each checked by its getter. The
 * getters look their field up with Find and report through Fail, which keeps the first error and
 * ignores later ones. Once an error is set, Find gives null, so a getter returns an empty value or
 * zero without looking at its field.
 */
#include "apps/school-server/FormReader.h"

#include <algorithm>
#include <charconv>

#include "platform/text/Utf8.h"
#include "platform/web/UrlEncoding.h"

namespace SchoolServer {

namespace {

// Tested on code points, not bytes: in UTF-8 the bytes 0x80 to 0x9F also occur inside ordinary
// characters. Tabs and line breaks count as control characters too.
bool IsControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

}  // namespace

FormReader::FormReader(std::string_view body) {
    fields_ = Engine::UrlEncoding::ParseQuery(body);
    // Checked before the pairwise search below, whose cost grows with the square of the count: 32
    // fields need at most 496 comparisons.
    if (fields_.size() > kMostFields) {
        error_ = "more than " + std::to_string(kMostFields) + " form fields";
        return;
    }
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (fields_[j].first == fields_[i].first) {
                Fail(fields_[i].first, "is given more than once");
                return;
            }
        }
    }
}

void FormReader::Fail(std::string_view name, const std::string& why) {
    if (!error_.empty())
        return;
    // The name comes from the request: shown only when it is plain, and short.
    const bool plain =
        name.size() <= 32 && std::all_of(name.begin(), name.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        });
    error_ = "field '" + (plain ? std::string(name) : std::string("?")) + "' " + why;
}

// The pointer leads into fields_, which does not change after the constructor, so it stays valid
// while the reader lives.
const std::string* FormReader::Find(std::string_view name) {
    if (!error_.empty())
        return nullptr;
    for (const auto& [key, value] : fields_) {
        if (key == name)
            return &value;
    }
    Fail(name, "is missing");
    return nullptr;
}

bool FormReader::IsCleanText(std::string_view text, std::size_t maxBytes) {
    // The limit counts bytes, not characters: "김민지" takes 9. Validity is settled first, so
    // CodePoints is given well-formed text only.
    if (text.size() > maxBytes || !Engine::Utf8::IsValid(text))
        return false;
    for (const char32_t c : Engine::Utf8::CodePoints(text)) {
        if (IsControl(c))
            return false;
    }
    return true;
}

bool FormReader::IsUuid(std::string_view text) {
    return !text.empty() && text.size() <= 64 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c > 0x20 && c < 0x7F; });
}

std::string FormReader::Text(std::string_view name, std::size_t maxBytes, bool allowEmpty) {
    const std::string* value = Find(name);
    if (!value)
        return {};
    if (value->empty() && !allowEmpty)
        Fail(name, "is empty");
    else if (!IsCleanText(*value, maxBytes))
        Fail(name, "is not UTF-8 text of at most " + std::to_string(maxBytes) +
                       " bytes without control characters");
    // Find gave a value, so there was no earlier error, and Ok() tells the result of the checks
    // just above.
    return Ok() ? *value : std::string();
}

std::string FormReader::Uuid(std::string_view name) {
    const std::string* value = Find(name);
    if (!value)
        return {};
    if (!IsUuid(*value))
        Fail(name, "is not a user id (1 to 64 printable characters)");
    return Ok() ? *value : std::string();
}

std::int64_t FormReader::Integer(std::string_view name, std::int64_t min, std::int64_t max) {
    const std::string* value = Find(name);
    if (!value)
        return 0;
    std::int64_t number = 0;
    const char* begin = value->data();
    const char* end = begin + value->size();
    // from_chars takes no '+' and no spaces; a leading zero run is still a number.
    const auto [stop, error] = std::from_chars(begin, end, number);
    // Trailing text such as "12a" leaves stop short of end, and a number too large for 64 bits
    // sets error instead of wrapping. The 0 returned on failure may itself lie within the range,
    // so only Ok() tells the two apart.
    if (value->empty() || error != std::errc() || stop != end || number < min || number > max) {
        Fail(name, "is not a number from " + std::to_string(min) + " to " + std::to_string(max));
        return 0;
    }
    return number;
}

std::string FormReader::RecordId(std::string_view name) {
    const std::string* value = Find(name);
    if (!value)
        return {};
    if (value->size() != 32 || !std::all_of(value->begin(), value->end(), [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
        }))
        Fail(name, "is not a record id (32 lower-case hex digits)");
    return Ok() ? *value : std::string();
}

void FormReader::GameNumber(std::string_view name) {
    const std::string* value = Find(name);
    // Compared as text, so "06" is refused although Integer would read it as 6. A null value needs
    // no report here, since Find has noted the reason.
    if (value && *value != "6")
        Fail(name, "is not this game's number (6)");
}

std::string FormReader::Raw(std::string_view name, std::size_t maxBytes) {
    const std::string* value = Find(name);
    if (!value)
        return {};
    // Length is the only check: the value may hold control characters or malformed UTF-8.
    if (value->size() > maxBytes)
        Fail(name, "is longer than " + std::to_string(maxBytes) + " bytes");
    return Ok() ? *value : std::string();
}

}  // namespace SchoolServer
