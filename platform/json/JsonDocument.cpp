/*
 * Wraps nlohmann's parser and writer so that bad text comes back as a result instead of an
 * exception. Parse watches the nesting through a callback and turns a failure into an empty
 * optional plus a message.
 */
#include "platform/json/JsonDocument.h"

#include <stdexcept>

namespace Engine {

namespace {

// Deriving from std::runtime_error lets the one catch in Parse treat this like the library's own
// parse errors.
struct TooDeep : std::runtime_error {
    TooDeep()
        : std::runtime_error("the document nests deeper than " + std::to_string(JsonDocument::kMaxDepth) +
                             " levels") {}
};

}  // namespace

std::optional<Json> JsonDocument::Parse(std::string_view text, std::string* error) {
    // `depth` counts the containers already open around the one starting.
    const Json::parser_callback_t limitDepth = [](int depth, nlohmann::json::parse_event_t event, Json&) {
        // The outermost container starts at depth 0, so 512 nested arrays pass and the 513th,
        // starting at depth 512, is refused before its contents are read.
        if (depth >= kMaxDepth && (event == nlohmann::json::parse_event_t::object_start ||
                                   event == nlohmann::json::parse_event_t::array_start)) {
            throw TooDeep();
        }
        // Returning false would silently drop the value from the result.
        return true;
    };
    try {
        return Json::parse(text.begin(), text.end(), limitDepth, /*allow_exceptions=*/true);
    } catch (const std::exception& failure) {
        if (error != nullptr)
            *error = failure.what();
        return std::nullopt;
    }
}

std::string JsonDocument::Serialize(const Json& value, int indent) {
    return value.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace Engine
