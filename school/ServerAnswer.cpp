/*
 * Turns the server's raw text into an object whose integer code is known to fit an int, then hands
 * out single members on request. Read tests size, JSON syntax, object shape and code in that order
 * and stops at the first failure. Other members are not checked until a caller asks for them:
 * Error and Data fall back to an empty result, while Text and DataId return false with a reason.
 */
#include "school/ServerAnswer.h"

#include <limits>

#include "school/UserId.h"

namespace Oskel::Pennyroad {

std::optional<ServerAnswer> ServerAnswer::Read(std::string_view text, std::string& problem) {
    if (text.size() > kMaxBytes) {
        problem = "the answer is too large (" + std::to_string(text.size()) + " bytes)";
        return std::nullopt;
    }
    std::string error;
    std::optional<Engine::Json> json = Engine::JsonDocument::Parse(text, &error);
    if (!json) {
        problem = "the answer is not JSON: " + error;
        return std::nullopt;
    }
    if (!json->is_object()) {
        problem = "the answer is not a JSON object";
        return std::nullopt;
    }
    const auto code = json->find("code");
    if (code == json->end() || !code->is_number_integer()) {
        problem = "the answer has no integer \"code\"";
        return std::nullopt;
    }
    const auto value = code->get<long long>();
    // An unsigned value beyond the range of long long wraps in the conversion above, so it is
    // compared in its own type: 18446744073709551615 would read as -1 and pass the check below.
    if (code->is_number_unsigned() && code->get<unsigned long long>() > std::numeric_limits<int>::max()) {
        problem = "the answer's \"code\" is out of range";
        return std::nullopt;
    }
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
        problem = "the answer's \"code\" is out of range";
        return std::nullopt;
    }
    return ServerAnswer(std::move(*json), static_cast<int>(value));
}

// A true result with an empty value means absent or null, so a caller that requires the member
// must test both.
bool ServerAnswer::TextMember(const Engine::Json& object, std::string_view name,
                              std::optional<std::string>& value, std::string& problem) {
    value.reset();
    const auto found = object.find(name);
    if (found == object.end() || found->is_null()) {
        return true;
    }
    if (found->is_string()) {
        value = found->get<std::string>();
        return true;
    }
    // Tested before the signed case, which also accepts unsigned numbers and would garble one
    // above 9223372036854775807.
    if (found->is_number_unsigned()) {
        value = std::to_string(found->get<unsigned long long>());
        return true;
    }
    if (found->is_number_integer()) {
        value = std::to_string(found->get<long long>());
        return true;
    }
    problem = "\"" + std::string(name) + "\" is not text";
    return false;
}

bool ServerAnswer::DataId(std::string_view name, std::string& id, std::string& problem) const {
    const Engine::Json* data = Data();
    if (!data) {
        problem = "the answer has no \"data\" object";
        return false;
    }
    const std::string where = "data.\"" + std::string(name) + "\"";
    std::optional<std::string> value;
    if (!TextMember(*data, name, value, problem)) {
        problem = where + " is not text";
        return false;
    }
    if (!value) {
        problem = where + " is missing";
        return false;
    }
    std::string why;
    if (!UserId::IsUsable(*value, &why)) {
        problem = where + ": " + why;
        return false;
    }
    // Written only after the last check, so a failure leaves the caller's id as it was.
    id = std::move(*value);
    return true;
}

bool ServerAnswer::Text(std::string_view name, std::optional<std::string>& value,
                        std::string& problem) const {
    return TextMember(json_, name, value, problem);
}

std::string ServerAnswer::Error() const {
    const auto found = json_.find("error");
    return found != json_.end() && found->is_string() ? found->get<std::string>() : std::string();
}

const Engine::Json* ServerAnswer::Data() const {
    const auto found = json_.find("data");
    return found != json_.end() && found->is_object() ? &*found : nullptr;
}

}  // namespace Oskel::Pennyroad
