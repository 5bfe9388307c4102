/*
 * Reads a server error body leniently: only text that is not a JSON object is refused.
 */
#include "school/ErrorJson.h"

#include <limits>

#include "platform/json/JsonDocument.h"

namespace Oskel::Pennyroad {

std::optional<ErrorJson> ErrorJson::Parse(std::string_view text) {
    const std::optional<Engine::Json> json = Engine::JsonDocument::Parse(text);
    if (!json || !json->is_object()) {
        return std::nullopt;
    }
    ErrorJson record;
    // Writes the field only for a string member, so a missing or null one leaves the default.
    auto text_of = [&](const char* name, std::string& field) {
        const auto found = json->find(name);
        if (found != json->end() && found->is_string()) {
            field = found->get<std::string>();
        }
    };
    text_of("timestamp", record.timestamp);
    text_of("error", record.error);
    text_of("path", record.path);
    const auto status = json->find("status");
    if (status != json->end() && status->is_number_integer()) {
        const auto value = status->get<long long>();
        // Checked before narrowing: a status of 3000000000 is an integer but exceeds a 32-bit int,
        // so status stays 0.
        if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max()) {
            record.status = static_cast<int>(value);
        }
    }
    return record;
}

}  // namespace Oskel::Pennyroad
