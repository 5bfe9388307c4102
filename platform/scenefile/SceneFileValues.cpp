/*
 * Converts between JSON and live values, using run-time type descriptions to decide how each value
 * is spelled. Reading starts at Read, which switches on the kind of the target's type and recurses
 * through structs, containers and pointers; a mismatch throws SceneFileValueError and ends the
 * read. Writing starts at Write, which mirrors those spellings but reports trouble through the
 * warning callback and carries on with a substitute. Both directions keep a reference to a path
 * string owned by the caller, extended while inside a struct's field and restored afterwards, so
 * the caller can say where a problem lies. References to engine objects are handed to callbacks,
 * since resolving them needs more than the value itself.
 */
#include "platform/scenefile/SceneFileValues.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "platform/math/Color.h"
#include "platform/math/Color32.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/math/Vector4.h"
#include "platform/reflect/ObjectReferences.h"
#include "platform/reflect/TypeRegistry.h"

namespace Engine {

namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

/// Structs whose fields are all numbers may be written as arrays of them.
bool AllFieldsNumeric(const TypeInfo& type) {
    // Decides whether ReadClass accepts the array form. A struct without fields gives false, so
    // even [] is refused for it and the object form has to be used.
    const auto fields = type.Fields();
    if (fields.empty()) {
        return false;
    }
    for (const FieldInfo* field : fields) {
        const TypeInfo& fieldType = field->Type();
        // Bool counts as a primitive but is not a number, so one bool field is enough to rule the
        // array form out. A nested struct rules it out too, as the check does not look inside it.
        if (fieldType.Kind() != TypeKind::Primitive || fieldType.Primitive() == PrimitiveKind::Bool) {
            return false;
        }
    }
    return true;
}

/// The maths types, which the writer writes as arrays of their fields (the reader takes either).
bool IsMathsValue(const TypeInfo& type) {
    // Compares the addresses of type descriptions, so a struct that merely looks alike does not
    // match: one with three float fields of its own is written as an object, although ReadClass
    // would also take it as an array.
    return &type == &TypeOf<Vector2>() || &type == &TypeOf<Vector3>() || &type == &TypeOf<Vector4>() ||
           &type == &TypeOf<Quaternion>() || &type == &TypeOf<Color>() || &type == &TypeOf<Color32>() ||
           &type == &TypeOf<Rect>();
}

}  // namespace

// ---- reading ---------------------------------------------------------------------------------

SceneFileValueReader::SceneFileValueReader(std::string& fieldPath, ReferenceReader references)
    : field_(fieldPath), references_(std::move(references)) {}

const char* SceneFileValueReader::KindName(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "a boolean";
        // The JSON library stores non-negative and negative integers under different tags;
        // messages do not tell them apart.
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return "an integer";
        case Json::value_t::number_float:
            return "a number";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::object:
            return "an object";
        default:
            return "an unsupported value";
    }
}

std::string SceneFileValueReader::Quoted(std::string_view text) {
    return "'" + std::string(text) + "'";
}

void SceneFileValueReader::Fail(const std::string& message) {
    // The message leaves out the field. ReadFields does not restore the path when an exception
    // passes through it, so the caller's string still names the field that failed when the error
    // is caught.
    throw SceneFileValueError{message};
}

void SceneFileValueReader::WrongKind(const Json& value, const char* expected) {
    Fail(std::string("expected ") + expected + ", got " + KindName(value));
}

ValueRef SceneFileValueReader::FieldOf(const ValueRef& object, const std::string& name) const {
    // Reached with something other than a struct when a name is applied to, say, a number or a
    // list; there are no fields to search then.
    if (object.Type()->Kind() != TypeKind::Class) {
        Fail("is not a struct, so it has no field " + Quoted(name));
    }
    // An unknown key is an error rather than being skipped, so a misspelt field name cannot pass
    // unnoticed as a value that was never set.
    const FieldInfo* field = object.Type()->FindField(name);
    if (!field) {
        Fail("unknown field");
    }
    if (field->IsConst()) {
        Fail("the field is const and cannot be set");
    }
    // The same test decides what WriteFields leaves out, so a field the writer skips as
    // undescribed is also one that a file may not set.
    if (!IsSerializedField(*field)) {
        Fail("its type " + field->Type().QualifiedName() +
             " cannot be read from a file (it is not described)");
    }
    // Refers into the object itself: storing through the result changes the object's field
    // directly.
    return field->Ref(object);
}

void SceneFileValueReader::ReadFields(const Json& node, const ValueRef& object) {
    // A copy is needed because the loop overwrites the shared path. Inside field "a", the key "b"
    // makes it "a.b"; the next key starts from "a" again rather than from "a.b". Fields without a
    // key in the node are not touched and keep their present values.
    const std::string saved = field_;
    for (const auto& [name, value] : node.items()) {
        // Has to come before FieldOf, whose errors do not all name the field and rely on the path
        // to do so.
        field_ = saved.empty() ? name : saved + "." + name;
        Read(value, FieldOf(object, name));
    }
    field_ = saved;
}

template <class T>
void SceneFileValueReader::StoreInteger(const Json& value, const ValueRef& target) {
    // Range checks are done in 64 bits before anything is stored. For an 8-bit unsigned field, 300
    // is compared with 255 and fails; the narrowed result, 44, is computed but never reaches the
    // target.
    bool fits = false;
    T result{};
    // Must be tested first, because is_number_integer() is also true for unsigned numbers. Values
    // above the signed 64-bit maximum would be misread if they took the signed branch.
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        fits = number <= static_cast<std::uint64_t>(std::numeric_limits<T>::max());
        result = static_cast<T>(number);
    } else if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        // Signed and unsigned targets need different comparisons. The maximum of a 64-bit unsigned
        // type does not fit in a signed 64-bit integer, so for unsigned targets negatives are
        // ruled out first and the rest is compared as unsigned: -1 fails at the first half.
        if constexpr (std::is_signed_v<T>) {
            fits = number >= static_cast<std::int64_t>(std::numeric_limits<T>::min()) &&
                   number <= static_cast<std::int64_t>(std::numeric_limits<T>::max());
        } else {
            fits = number >= 0 && static_cast<std::uint64_t>(number) <=
                                      static_cast<std::uint64_t>(std::numeric_limits<T>::max());
        }
        result = static_cast<T>(number);
    } else {
        // A number written with a fraction or exponent ends up here even when it is whole: 2.0 is
        // not accepted for an integer field.
        WrongKind(value, "an integer");
    }
    if (!fits) {
        Fail("the integer " + value.dump() + " is out of range for the field");
    }
    // Fail throws, so this line is reached with a value that fits, and a refused number leaves the
    // target as it was.
    target.As<T>() = result;
}

void SceneFileValueReader::ReadPrimitive(const Json& value, const ValueRef& target) {
    switch (target.Type()->Primitive()) {
        case PrimitiveKind::Bool:
            if (!value.is_boolean()) {
                WrongKind(value, "true or false");
            }
            target.As<bool>() = value.get<bool>();
            return;
        case PrimitiveKind::Char:
            // A char is spelled as its number, not as a one-character string; the writer does the
            // same.
            return StoreInteger<char>(value, target);
        case PrimitiveKind::Int8:
            return StoreInteger<std::int8_t>(value, target);
        case PrimitiveKind::UInt8:
            return StoreInteger<std::uint8_t>(value, target);
        case PrimitiveKind::Int16:
            return StoreInteger<std::int16_t>(value, target);
        case PrimitiveKind::UInt16:
            return StoreInteger<std::uint16_t>(value, target);
        case PrimitiveKind::Int32:
            return StoreInteger<std::int32_t>(value, target);
        case PrimitiveKind::UInt32:
            return StoreInteger<std::uint32_t>(value, target);
        case PrimitiveKind::Int64:
            return StoreInteger<std::int64_t>(value, target);
        case PrimitiveKind::UInt64:
            return StoreInteger<std::uint64_t>(value, target);
        case PrimitiveKind::Float: {
            // Integers are accepted as well, so 1 and 1.0 are equally good for a float or double
            // field.
            if (!value.is_number()) {
                WrongKind(value, "a number");
            }
            const double number = value.get<double>();
            // Checked while still a double, because converting a value beyond the float range is
            // undefined behaviour. 1e39 is refused here, as the largest float is about 3.4e38.
            if (std::abs(number) > static_cast<double>(std::numeric_limits<float>::max())) {
                Fail("the number " + value.dump() + " is out of range for a float");
            }
            target.As<float>() = static_cast<float>(number);
            return;
        }
        case PrimitiveKind::Double:
            if (!value.is_number()) {
                WrongKind(value, "a number");
            }
            target.As<double>() = value.get<double>();
            return;
        case PrimitiveKind::None:
            break;
    }
    Fail("unsupported primitive type " + target.Type()->QualifiedName());
}

void SceneFileValueReader::ReadClass(const Json& value, const ValueRef& target) {
    const TypeInfo& type = *target.Type();
    // The euler form has to be recognised before the general object form, which would look "euler"
    // up as a field of the quaternion.
    if (&type == &TypeOf<Quaternion>() && value.is_object() && value.contains("euler")) {
        if (value.size() != 1) {
            Fail("a rotation given as {\"euler\": [x, y, z]} takes nothing else");
        }
        Vector3 degrees;
        // Going through Read lets the angles be given as an array or as an object of x, y and z,
        // with the usual checks.
        Read(value["euler"], ValueRef(degrees));
        target.As<Quaternion>() = Quaternion::Euler(degrees);
        return;
    }
    if (value.is_array()) {
        if (!AllFieldsNumeric(type)) {
            Fail("a " + type.Name() + " is written as an object of its fields, not an array");
        }
        const auto fields = type.Fields();
        // An array has to supply the whole struct: [1, 2] for a three-field vector is an error,
        // not a partial update. To set some fields and keep the rest, the object form is used.
        if (value.size() != fields.size()) {
            Fail("a " + type.Name() + " takes " + std::to_string(fields.size()) + " numbers, got " +
                 std::to_string(value.size()));
        }
        // Element i goes to the i-th described field, so reordering a struct's fields changes the
        // meaning of arrays in existing files. The path is not extended here: a bad element is
        // reported under the struct's own field.
        for (std::size_t i = 0; i < fields.size(); ++i) {
            ReadPrimitive(value[i], fields[i]->Ref(target));
        }
    } else if (value.is_object()) {
        ReadFields(value, target);
    } else {
        WrongKind(value, AllFieldsNumeric(type) ? "an array or an object" : "an object");
    }
    // Checked after either form has been stored, since an object may set just some components and
    // the result depends on those already there. The limit applies to the squared length, so it
    // refuses lengths below about 1e-6. [0, 0, 0, 0] fails, while [0, 0, 0, 2] passes and is
    // stored without being normalised.
    if (&type == &TypeOf<Quaternion>()) {
        const Quaternion& q = target.As<Quaternion>();
        if (q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w < 1e-12f) {
            Fail("a rotation of zero length");
        }
    }
}

// JSON object keys are strings, so a key of another type has to be recovered from its text. The
// kinds handled here must match those KeyText produces, or a written map could not be read back.
void SceneFileValueReader::ReadKey(const std::string& text, const ValueRef& key) {
    const TypeInfo& type = *key.Type();
    if (type.Kind() == TypeKind::String) {
        key.As<std::string>() = text;
    } else if (type.Kind() == TypeKind::Enum) {
        const auto number = type.Enum()->ParseName(text);
        if (!number) {
            Fail("unknown " + type.Name() + " name " + Quoted(text) + " as a map key");
        }
        type.Enum()->Assign(key, *number);
    } else if (type.IsIntegral()) {
        // Parsing the text as JSON lets ReadPrimitive apply its usual kind and range checks: "12"
        // becomes the integer 12, while "1.5" parses but is then refused as not an integer.
        Json parsed;
        try {
            // Turns the library's parse error into this reader's own error type, which is the one
            // callers of the reader are given for a bad value.
            parsed = Json::parse(text);
        } catch (const Json::exception&) {
            Fail("map key " + Quoted(text) + " is not an integer");
        }
        ReadPrimitive(parsed, key);
    } else {
        Fail("a map with " + type.Name() + " keys is written as an array of [key, value] pairs");
    }
}

void SceneFileValueReader::ReadMap(const Json& value, const ValueRef& target) {
    const TypeInfo& keyType = *target.Type()->KeyType();
    const TypeInfo& valueType = *target.Type()->ValueType();
    // The file's map replaces the old contents instead of merging with them. This happens before
    // the JSON's form is checked, so after a failed read the map may be empty or partly filled.
    target.Clear();
    // Shared by both spellings: the element is read completely into a temporary value before the
    // entry is inserted, so an element that fails to read adds no entry.
    auto insert = [&](Value& key, const Json& item) {
        Value element = valueType.Create();
        Read(item, ValueRef(element));
        // Duplicates are possible in the object form too, because different texts can give the
        // same key: "1" and " 1" both parse to the integer 1. In the pair form, repeating a key is
        // enough.
        if (!target.InsertEntry(ValueRef(key), ValueRef(element))) {
            Fail("the map has a key twice");
        }
    };
    if (value.is_object()) {
        for (const auto& [text, item] : value.items()) {
            Value key = keyType.Create();
            ReadKey(text, ValueRef(key));
            insert(key, item);
        }
    } else if (value.is_array()) {
        for (const Json& pair : value) {
            // The pair form allows keys that cannot be an object's key text, such as floats or
            // structs; these go through Read like any other value.
            if (!pair.is_array() || pair.size() != 2) {
                Fail("a map entry in an array must be a [key, value] pair");
            }
            Value key = keyType.Create();
            Read(pair[0], ValueRef(key));
            insert(key, pair[1]);
        }
    } else {
        WrongKind(value, "an object or an array of [key, value] pairs");
    }
}

void SceneFileValueReader::Read(const Json& value, const ValueRef& target) {
    const TypeInfo& type = *target.Type();
    switch (type.Kind()) {
        case TypeKind::Primitive:
            return ReadPrimitive(value, target);
        case TypeKind::String:
            if (!value.is_string()) {
                WrongKind(value, "a string");
            }
            target.As<std::string>() = value.get<std::string>();
            return;
        case TypeKind::Enum: {
            // Enums are read by name alone. A number is refused, even one that matches a valid
            // enumerator.
            if (!value.is_string()) {
                WrongKind(value, ("the name of a " + type.Name()).c_str());
            }
            const auto number = type.Enum()->ParseName(value.get_ref<const std::string&>());
            if (!number) {
                Fail("unknown " + type.Name() + " name " + value.dump());
            }
            type.Enum()->Assign(target, *number);
            return;
        }
        case TypeKind::Class:
            return ReadClass(value, target);
        case TypeKind::Vector: {
            if (!value.is_array()) {
                WrongKind(value, "an array");
            }
            // Old elements are dropped before resizing. Otherwise an element given as an object
            // with some fields missing would keep what the previous element at that index had in
            // them.
            target.Clear();
            target.Resize(value.size());
            // A std::vector<bool> packs its elements into bits, so there is no bool to refer to.
            // Each one is read into a temporary and then copied in by index.
            const bool bits = type.ElementType()->Primitive() == PrimitiveKind::Bool;
            for (std::size_t i = 0; i < value.size(); ++i) {
                if (bits) {
                    Value element = type.ElementType()->Create();
                    Read(value[i], ValueRef(element));
                    target.SetElement(i, ValueRef(element));
                } else {
                    Read(value[i], target.Element(i));
                }
            }
            return;
        }
        case TypeKind::Array: {
            if (!value.is_array()) {
                WrongKind(value, "an array");
            }
            // The length is part of the type, so neither padding nor truncation takes place. The
            // elements are read over the existing ones, and struct elements keep fields that the
            // file omits.
            if (value.size() != type.ArrayLength()) {
                Fail("expected exactly " + std::to_string(type.ArrayLength()) + " elements, got " +
                     std::to_string(value.size()));
            }
            for (std::size_t i = 0; i < value.size(); ++i) {
                Read(value[i], target.Element(i));
            }
            return;
        }
        case TypeKind::Map:
            return ReadMap(value, target);
        case TypeKind::Optional:
            // Null empties the optional; anything else is read straight into the newly created
            // value.
            if (value.is_null()) {
                target.Clear();
            } else {
                Read(value, target.EmplaceDefault());
            }
            return;
        case TypeKind::Pointer: {
            if (value.is_null()) {
                target.Clear();
                return;
            }
            // The file does not record a concrete type, so the object made is of the pointer's
            // declared type; a type that cannot be created can be read as null and nothing else.
            if (!type.ElementType()->CanCreate()) {
                Fail("a " + type.ElementType()->Name() + " cannot be created from a file");
            }
            // The new object is filled before the pointer takes it over, so a failure while
            // reading leaves the pointer holding what it had.
            Value pointee = type.ElementType()->Create();
            Read(value, ValueRef(pointee));
            target.SetOwned(std::move(pointee));
            return;
        }
        case TypeKind::ObjectRef:
            // The callback receives the raw JSON and the target, and decides both what the
            // reference means and when it is set.
            return references_(value, target);
        case TypeKind::Opaque:
            break;
    }
    Fail("its type " + type.QualifiedName() + " cannot be read from a file (it is not described)");
}

// ---- writing ---------------------------------------------------------------------------------

SceneFileValueWriter::SceneFileValueWriter(std::string& fieldPath, ReferenceWriter references, Warn warn)
    : field_(fieldPath), references_(std::move(references)), warn_(std::move(warn)) {}

double SceneFileValueWriter::ShortestDouble(float value) {
    char text[32];
    // Produces the shortest text that identifies the float, then parses it as a double so the JSON
    // shows the same few digits. Widening 0.1f directly would print as 0.10000000149011612; this
    // way it prints as 0.1. The buffer has ample room for the shortest form of a float.
    const auto written = std::to_chars(text, text + sizeof text, value);
    double result = 0.0;
    std::from_chars(text, written.ptr, result);
    return result;
}

OrderedJson SceneFileValueWriter::WriteFields(const ValueRef& object) {
    // The ordered JSON type keeps insertion order, so fields appear in the order the type lists
    // them rather than alphabetically.
    OrderedJson fields = OrderedJson::object();
    const std::string saved = field_;
    for (const FieldInfo* field : object.Type()->Fields()) {
        // Skipped without a warning: FieldOf refuses const fields, so writing one would make a
        // file that cannot be read.
        if (field->IsConst()) {
            continue;
        }
        // Set before the warning below, which does not name the field and relies on the path for
        // that.
        field_ = saved.empty() ? field->Name() : saved + "." + field->Name();
        if (!IsSerializedField(*field)) {
            warn_("its type " + field->Type().QualifiedName() + " is not described; left out");
            continue;
        }
        fields[field->Name()] = Write(field->Ref(object.AsReadOnly()));
    }
    field_ = saved;
    return fields;
}

OrderedJson SceneFileValueWriter::Primitive(const ValueRef& value) {
    switch (value.Type()->Primitive()) {
        case PrimitiveKind::Bool:
            return value.As<const bool>();
        case PrimitiveKind::Char:
            // Written as a number, for example 65 for 'A', which is the spelling StoreInteger
            // accepts.
            return static_cast<int>(value.As<const char>());
        case PrimitiveKind::Int8:
            return value.As<const std::int8_t>();
        case PrimitiveKind::UInt8:
            return value.As<const std::uint8_t>();
        case PrimitiveKind::Int16:
            return value.As<const std::int16_t>();
        case PrimitiveKind::UInt16:
            return value.As<const std::uint16_t>();
        case PrimitiveKind::Int32:
            return value.As<const std::int32_t>();
        case PrimitiveKind::UInt32:
            return value.As<const std::uint32_t>();
        case PrimitiveKind::Int64:
            return value.As<const std::int64_t>();
        case PrimitiveKind::UInt64:
            return value.As<const std::uint64_t>();
        case PrimitiveKind::Float: {
            const float number = value.As<const float>();
            // JSON has no spelling for infinity or NaN. The library would print them as null,
            // which ReadPrimitive refuses for a number, so 0 is written to keep the file readable.
            if (!std::isfinite(number)) {
                warn_("a float that is not finite is written as 0");
                return 0.0;
            }
            return ShortestDouble(number);
        }
        case PrimitiveKind::Double: {
            const double number = value.As<const double>();
            if (!std::isfinite(number)) {
                warn_("a double that is not finite is written as 0");
                return 0.0;
            }
            return number;
        }
        case PrimitiveKind::None:
            break;
    }
    return nullptr;
}

std::string SceneFileValueWriter::KeyText(const ValueRef& key) {
    const TypeInfo& type = *key.Type();
    if (type.Kind() == TypeKind::String) {
        return key.As<const std::string>();
    }
    if (type.Kind() == TypeKind::Enum) {
        return std::string(type.Enum()->Name(type.Enum()->ToInteger(key)));
    }
    // An integer key becomes its decimal text, so 12 gives "12", which ReadKey parses back.
    return Primitive(key).dump();
}

OrderedJson SceneFileValueWriter::Write(const ValueRef& value) {
    const TypeInfo& type = *value.Type();
    switch (type.Kind()) {
        case TypeKind::Primitive:
            return Primitive(value);
        case TypeKind::String:
            return value.As<const std::string>();
        case TypeKind::Enum: {
            const std::int64_t number = type.Enum()->ToInteger(value);
            const std::string_view name = type.Enum()->Name(number);
            // Happens when the stored number matches no enumerator. The number is kept so the
            // information is not lost, but Read takes names alone, hence the warning.
            if (name.empty()) {
                warn_("the value " + std::to_string(number) + " has no " + type.Name() +
                      " name and cannot be read back");
                return number;
            }
            return std::string(name);
        }
        case TypeKind::Class: {
            // Gives a compact [x, y, z] in field order, the order in which ReadClass assigns array
            // elements. Other structs are written as objects, which still read correctly if their
            // fields are reordered.
            if (IsMathsValue(type)) {
                OrderedJson numbers = OrderedJson::array();
                for (const FieldInfo* field : type.Fields()) {
                    numbers.push_back(Primitive(field->Ref(value)));
                }
                return numbers;
            }
            return WriteFields(value);
        }
        case TypeKind::Vector:
        case TypeKind::Array: {
            OrderedJson items = OrderedJson::array();
            // Limited to vectors: a fixed array of bool holds real bools that can be referred to,
            // so it takes the ordinary path.
            const bool bits =
                type.Kind() == TypeKind::Vector && type.ElementType()->Primitive() == PrimitiveKind::Bool;
            for (std::size_t i = 0, count = value.Count(); i < count; ++i) {
                if (bits) {
                    const Engine::Value element = value.ElementValue(i);
                    items.push_back(element.As<bool>());
                } else {
                    items.push_back(Write(value.Element(i)));
                }
            }
            return items;
        }
        case TypeKind::Map: {
            const TypeInfo& key = *type.KeyType();
            // Must agree with the key kinds ReadKey accepts. Other keys, such as floats, have no
            // object spelling there and are written as pairs instead.
            const bool asObject =
                key.Kind() == TypeKind::String || key.Kind() == TypeKind::Enum || key.IsIntegral();
            OrderedJson map = asObject ? OrderedJson::object() : OrderedJson::array();
            for (const auto& [k, v] : value.Entries()) {
                if (asObject) {
                    map[KeyText(k)] = Write(v);
                } else {
                    // Asks for an array explicitly because plain braces can be taken for an
                    // object: if key and value were both two-element arrays beginning with a
                    // string, the library would read them as name and value entries.
                    map.push_back(OrderedJson::array({Write(k), Write(v)}));
                }
            }
            return map;
        }
        case TypeKind::Optional: {
            const ValueRef held = value.OptionalValue();
            return held ? Write(held) : OrderedJson(nullptr);
        }
        case TypeKind::Pointer: {
            const ValueRef pointee = value.Pointee();
            if (!pointee) {
                return nullptr;
            }
            // A pointer to a base type may hold a derived object, but the file has no place for
            // the actual type and Read creates the declared one. The object is therefore written
            // through its declared type, and what the derived type adds is lost, which the warning
            // announces.
            if (pointee.Type() != type.ElementType()) {
                warn_("points at a " + pointee.Type()->QualifiedName() +
                      "; it is written, and will be read, as a " + type.ElementType()->QualifiedName());
                return Write(pointee.CastTo(*type.ElementType()));
            }
            return Write(pointee);
        }
        case TypeKind::ObjectRef:
            return references_(value);
        case TypeKind::Opaque:
            break;
    }
    // Null keeps the surrounding document well formed, so one value that cannot be described does
    // not stop the rest from being written.
    warn_("a value of the undescribed type " + type.QualifiedName() + " is written as null");
    return nullptr;
}

}  // namespace Engine
