/*
 * Converts reflected values to JSON and back by giving the shared JsonValueWriter and
 * JsonValueReader handlers that suit a document with no scene around it. The text functions wrap
 * the value functions: ToJsonText serializes what ToJson builds, and FromJsonText parses first and
 * then hands over to FromJson. In both directions a local path string is shared with the walker,
 * so that warnings and errors can name the field being handled. Reading reports failure as false
 * plus one line of text, turning the reader's exceptions into that result.
 */
#include "platform/json/JsonObjectSerializer.h"

#include <utility>

#include "platform/json/JsonValueReader.h"
#include "platform/json/JsonValueWriter.h"
#include "platform/reflect/ReflectError.h"

namespace Engine {

namespace {

/// `text` with its control characters escaped: member names quoted from a document must not break
/// the error over several lines.
std::string OneLine(std::string_view text) {
    // The cast to unsigned matters: where char is signed, UTF-8 bytes from 0x80 up would be
    // negative and count as control characters. A newline (0x0A) becomes the four characters \x0a.
    std::string line;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            constexpr char kHex[] = "0123456789abcdef";
            line += "\\x";
            line += kHex[byte >> 4];
            line += kHex[byte & 0xF];
        } else {
            line += c;
        }
    }
    return line;
}

}  // namespace

Json JsonObjectSerializer::ToJson(const ValueRef& value, std::vector<std::string>* warnings) {
    if (!value) {
        return nullptr;
    }
    // The lambdas capture this by reference and look at it when they are called, so it must
    // outlive the writer.
    std::string field;
    JsonValueWriter writer(
        field,
        [&](const ValueRef& reference) -> Json {
            if (reference.ReferencedObject() != nullptr && warnings != nullptr) {
                warnings->push_back(
                    (field.empty() ? std::string("the value") : "field '" + field + "'") +
                    ": refers to an engine object, which a plain document cannot name; written as null");
            }
            return nullptr;
        },
        [&](const std::string& text) {
            if (warnings != nullptr) {
                warnings->push_back((field.empty() ? std::string("the value") : "field '" + field + "'") +
                                    ": " + text);
            }
        });
    return writer.Write(value.AsReadOnly());
}

std::string JsonObjectSerializer::ToJsonText(const ValueRef& value, int indent,
                                             std::vector<std::string>* warnings) {
    return JsonDocument::Serialize(ToJson(value, warnings), indent);
}

bool JsonObjectSerializer::FromJson(const Json& json, const ValueRef& target, std::string* error) {
    // A throwing read leaves the path at the member that failed, which is why fail can still name
    // it after the exception is caught.
    std::string field;
    const auto fail = [&](const std::string& message) {
        if (error != nullptr) {
            *error = OneLine((field.empty() ? std::string("the value") : "field '" + field + "'") + ": " +
                             message);
        }
        return false;
    };
    if (!target || target.IsReadOnly()) {
        return fail("no writable value to read into");
    }
    // The exception thrown here passes through the reader and ends in the same catch as the
    // reader's own failures.
    JsonValueReader reader(field, [](const nlohmann::json& value, const ValueRef& reference) {
        if (!value.is_null()) {
            throw JsonValueError{
                "a reference to an engine object cannot be read from a plain document (only null)"};
        }
        reference.SetReferencedObject(nullptr);
    });
    // The reader's model keeps members by name; the order they are read in does not matter.
    const nlohmann::json plain = json;
    try {
        if (target.Type()->CanCopy()) {
            // Into a copy first, so a failure halfway leaves the target as it was.
            Value copy = target.Copy();
            reader.Read(plain, ValueRef(copy));
            target.Assign(std::move(copy));
        } else {
            // Without a copy, members read before a failure stay changed in the target.
            reader.Read(plain, target);
        }
    } catch (const JsonValueError& failure) {
        return fail(failure.message);
    } catch (const ReflectError& failure) {
        return fail(failure.what());
    }
    return true;
}

bool JsonObjectSerializer::FromJsonText(std::string_view text, const ValueRef& target, std::string* error) {
    std::string parseError;
    // A parse failure returns before the target is touched.
    const std::optional<Json> json = JsonDocument::Parse(text, &parseError);
    if (!json) {
        if (error != nullptr) {
            *error = OneLine("not a JSON document: " + parseError);
        }
        return false;
    }
    return FromJson(*json, target, error);
}

}  // namespace Engine
