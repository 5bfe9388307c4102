#pragma once

// How field values are spelled in scene and prefab files, both ways: the one place that knows the
// value format (SceneFileReader.h describes it), so that what the writer writes is what the reader
// reads. Plain values only; object references belong to the file around them (paths inside the
// tree, assets outside it), so each direction hands them to its owner. Included only by the .cpp
// files of this folder, like SceneFileJson.h, so the rest of the engine never compiles
// nlohmann/json.

#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/reflect/ValueRef.h"

namespace Engine {

/// A value that does not fit its field. `message` says what is wrong, not where: the reader that
/// caught it knows the file, the object, the component and (through the field path) the field.
struct SceneFileValueError {
    std::string message;
};

/// Reads JSON values into reflected fields by the field's kind.
class SceneFileValueReader {
public:
    /// Reads a value of an object-reference field (null, {"ref": ...} or {"asset": ...}).
    using ReferenceReader = std::function<void(const nlohmann::json& value, const ValueRef& target)>;

    /// `fieldPath` is the dotted path of the field being read ("setting.Stage"), kept by the caller
    /// and extended here while struct fields are read, so that a failure can name the field.
    SceneFileValueReader(std::string& fieldPath, ReferenceReader references);

    /// Reads `value` into `target`. Throws SceneFileValueError.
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

    std::string& field_;
    ReferenceReader references_;
};

/// Writes reflected values as JSON (member order kept), the way SceneFileValueReader reads them.
class SceneFileValueWriter {
public:
    /// Writes an object-reference value: a path, an asset or null.
    using ReferenceWriter = std::function<nlohmann::ordered_json(const ValueRef& reference)>;
    /// Reports what cannot be written faithfully; the value is written as the nearest readable thing.
    using Warn = std::function<void(const std::string& text)>;

    /// `fieldPath` as for the reader: extended while struct fields are written, for the warnings.
    SceneFileValueWriter(std::string& fieldPath, ReferenceWriter references, Warn warn);

    nlohmann::ordered_json Write(const ValueRef& value);
    /// The described fields of `object` (const ones left out), as an object of name → value.
    nlohmann::ordered_json WriteFields(const ValueRef& object);

    /// The shortest decimal that reads back as the same float, so files say 0.1 rather than
    /// 0.10000000149011612 and still round-trip exactly.
    static double ShortestDouble(float value);

private:
    nlohmann::ordered_json Primitive(const ValueRef& value);
    std::string KeyText(const ValueRef& key);

    std::string& field_;
    ReferenceWriter references_;
    Warn warn_;
};

}  // namespace Engine
