#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Engine {

/// The engine's JSON value: nlohmann's ordered_json, so objects keep their members in the order
/// they were written or added (server answers, scene files and logs read back as they were).
using Json = nlohmann::ordered_json;

/// Reading and writing JSON text without exceptions: outside input (server answers, files) must
/// never throw through the caller.
class JsonDocument {
public:
    /// Arrays and objects nested deeper than this are refused: writing a value out recurses.
    static constexpr int kMaxDepth = 512;

    /// The value of `text`, or nothing when it is not one whole JSON value (or nests deeper than
    /// kMaxDepth); `error`, when given, then receives the reason with its byte position.
    static std::optional<Json> Parse(std::string_view text, std::string* error = nullptr);
    /// Compact text (indent < 0) or indented by `indent` spaces. Strings holding invalid UTF-8 are
    /// written with U+FFFD in place of the bad bytes instead of throwing.
    static std::string Serialize(const Json& value, int indent = -1);
};

}  // namespace Engine
