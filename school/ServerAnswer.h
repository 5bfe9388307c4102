#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/json/JsonDocument.h"

namespace Oskel::Pennyroad {

/// One answer of the school server, checked before anything reads it: a JSON object of at most
/// kMaxBytes whose integer member "code" decides the outcome (1 is success). The server's text
/// is outside input; nothing here throws.
class ServerAnswer {
public:
    static constexpr std::size_t kMaxBytes = 1024 * 1024;

    /// The answer of `text`, or nothing with the reason in `problem`: too large, not JSON, not an
    /// object, or no integer "code".
    static std::optional<ServerAnswer> Read(std::string_view text, std::string& problem);

    int Code() const { return code_; }
    /// The top-level text member `name`: none when absent or null. A number stands for its
    /// decimal text; any other type is refused (false, with `problem`).
    bool Text(std::string_view name, std::optional<std::string>& value, std::string& problem) const;
    /// "error" as text ("" when absent or not text): the server's message for the pupil.
    std::string Error() const;
    /// The member "data" when it is an object, else null.
    const Engine::Json* Data() const;
    const Engine::Json& Json() const { return json_; }

    /// data."`name`" as a required user id: the answer has a "data" object whose member is
    /// present, text and a usable id (UserId); false with `problem` otherwise.
    bool DataId(std::string_view name, std::string& id, std::string& problem) const;
    /// `object`'s member `name` as text, as Text reads it.
    static bool TextMember(const Engine::Json& object, std::string_view name,
                           std::optional<std::string>& value, std::string& problem);

private:
    ServerAnswer(Engine::Json json, int code) : json_(std::move(json)), code_(code) {}

    Engine::Json json_;
    int code_ = 0;
};

}  // namespace Oskel::Pennyroad
