#pragma once

// How reflected values are spelled in JSON, read side: the one place that knows the value format
// (SceneFileReader.h describes it), shared by the scene files and the JSON object serializer, so
// that what JsonValueWriter writes is what this reads. Plain values only; object references belong
// to the document around them (paths inside a scene tree, assets outside it), so each user hands
// them to its owner.

#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/reflect/ValueRef.h"

namespace Engine {

/// A value that does not fit its field. `message` says what is wrong, not where: the reader that
/// caught it knows the file, the object, the component and (through the field path) the field.
struct JsonValueError {
    std::string message;
};

/// Reads JSON values into reflected fields by the field's kind.
class JsonValueReader {
public:
    /// Reads a value of an object-reference field (null, {"ref": ...} or {"asset": ...}).
    using ReferenceReader = std::function<void(const nlohmann::json& value, const ValueRef& target)>;

    /// Objects and arrays nested deeper than this (through pointers to records of their own type)
    /// are refused: reading recurses once per level.
    static constexpr int kMaxDepth = 512;

    /// `fieldPath` is the dotted path of the field being read ("setting.Stage"), kept by the caller
    /// and extended here while struct fields are read, so that a failure can name the field.
    JsonValueReader(std::string& fieldPath, ReferenceReader references);

    /// Reads `value` into `target`. Throws JsonValueError.
    void Read(const nlohmann::json& value, const ValueRef& target);
    /// Every member of the JSON object `node` into the field of that name of `object`.
    void ReadFields(const nlohmann::json& node, const ValueRef& object);
    /// The field `name` of `object`, when it is described, settable and of a describable type.
    ValueRef FieldOf(const ValueRef& object, const std::string& name) const;

    /// What kind of JSON value `value` is, as messages say it ("a string", "an integer").
    static const char* KindName(const nlohmann::json& value);
    /// `text` in single quotes, as messages quote names and paths.
    static std::string Quoted(std::string_view text);

private:
    [[noreturn]] static void Fail(const std::string& message);
    [[noreturn]] static void WrongKind(const nlohmann::json& value, const char* expected);
    template <class T>
    static void StoreInteger(const nlohmann::json& value, const ValueRef& target);
    static void ReadPrimitive(const nlohmann::json& value, const ValueRef& target);
    void ReadClass(const nlohmann::json& value, const ValueRef& target);
    static void ReadKey(const std::string& text, const ValueRef& key);
    void ReadMap(const nlohmann::json& value, const ValueRef& target);
    void ReadValue(const nlohmann::json& value, const ValueRef& target);

    std::string& field_;
    ReferenceReader references_;
    int depth_ = 0;
};

}  // namespace Engine
