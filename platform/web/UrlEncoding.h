#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine {

/// Percent-encoding for form bodies and query strings (application/x-www-form-urlencoded).
class UrlEncoding {
public:
    /// Keeps letters, digits and "-_.~", writes a space as '+' and every other byte as %XX.
    static std::string Encode(std::string_view text);
    /// Reverses Encode ('+' is a space). A '%' not followed by two hex digits is kept as it is, as
    /// browsers do, so a malformed query never fails a request.
    static std::string Decode(std::string_view text);
    /// "a=1&b=x%20y" into decoded (name, value) pairs in order; a pair without '=' has an empty value.
    static std::vector<std::pair<std::string, std::string>> ParseQuery(std::string_view query);
};

}  // namespace Engine
