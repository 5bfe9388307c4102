/*
 * Cuts strings into pieces and reads integers, turning failures into "" or 0, so a caller cannot
 * tell a failed parse from a real zero.
 */
#include "framework/util/StringExtensions.h"

#include <limits>

#include "platform/text/NumberParse.h"

namespace Oskel {

std::string StringExtensions::GetToken(std::string_view str, int token) {
    constexpr std::string_view separators = " ,\t\n/";
    if (token < 0) {
        return {};
    }
    std::size_t start = 0;
    for (int index = 0;; ++index) {
        const std::size_t end = str.find_first_of(separators, start);
        // Tested before the end check so that the last piece is still returned. In "a, b" piece 1
        // is the empty text between comma and space, and piece 2 is "b".
        if (index == token) {
            return std::string(
                str.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        }
        if (end == std::string_view::npos) {
            return {};
        }
        start = end + 1;
    }
}

std::int16_t StringExtensions::ToShort(std::string_view str) {
    const std::optional<std::int32_t> value = Engine::ParseInt(str);
    // Range-checked before narrowing, so "40000" gives 0 and does not wrap to -25536.
    if (!value || *value < std::numeric_limits<std::int16_t>::min() ||
        *value > std::numeric_limits<std::int16_t>::max()) {
        return 0;
    }
    return static_cast<std::int16_t>(*value);
}

std::int32_t StringExtensions::ToInt(std::string_view str) {
    return Engine::ParseInt(str).value_or(0);
}

std::int64_t StringExtensions::ToLong(std::string_view str) {
    return Engine::ParseInt64(str).value_or(0);
}

}  // namespace Oskel
