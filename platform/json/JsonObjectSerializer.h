#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/JsonDocument.h"
#include "platform/reflect/TypeOf.h"
#include "platform/reflect/Value.h"
#include "platform/reflect/ValueRef.h"

namespace Engine {

/// Turns reflected values into JSON and back, in the value format of the scene files (the one
/// walker of JsonValueReader and JsonValueWriter): a record is an object of its serialized fields
/// (inherited ones included), maths values are arrays of their numbers, enumerations their names,
/// maps with text, enumeration or integer keys objects, other maps arrays of [key, value] pairs,
/// optionals and pointers their value or null. Pointers are written by value: an object reached
/// twice is written twice, and a pointer back into the objects being written (a cycle) is written
/// as null with a warning.
///
/// A plain document has no scene around it, so references to engine objects (Engine::Ref) are
/// written as null (with a warning when one was set) and only null reads into them.
class JsonObjectSerializer {
public:
    /// The JSON of `value`. What cannot be written faithfully (a reference to an engine object, a
    /// number that is not finite, a cycle) is written as the nearest readable thing and described
    /// in `warnings`, one line each, naming the field.
    static Json ToJson(const ValueRef& value, std::vector<std::string>* warnings = nullptr);
    /// The same as text: compact (indent < 0) or indented by `indent` spaces.
    static std::string ToJsonText(const ValueRef& value, int indent = -1,
                                  std::vector<std::string>* warnings = nullptr);

    /// Reads `json` into `target`, member by member: members the JSON lacks keep their value, a
    /// member the type does not have, or a value that does not fit its field, fails. On a failure
    /// `target` is left as it was (when its type can be copied) and `error` gets one line naming
    /// the field.
    static bool FromJson(const Json& json, const ValueRef& target, std::string* error = nullptr);
    /// The same from text, which must be one whole JSON value (JsonDocument::Parse).
    static bool FromJsonText(std::string_view text, const ValueRef& target, std::string* error = nullptr);

    /// A default T read from `json` / `text`; nothing (with `error`) on a failure.
    template <class T>
    static std::optional<T> FromJson(const Json& json, std::string* error = nullptr) {
        T value{};
        if (!FromJson(json, ValueRef(value), error)) {
            return std::nullopt;
        }
        return value;
    }
    template <class T>
    static std::optional<T> FromJsonText(std::string_view text, std::string* error = nullptr) {
        T value{};
        if (!FromJsonText(text, ValueRef(value), error)) {
            return std::nullopt;
        }
        return value;
    }
};

}  // namespace Engine
