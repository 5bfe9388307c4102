/*
 * Fills a reflected value from JSON by walking the two together, led by the type of the target
 * rather than by the kind of the JSON. Read guards the nesting depth and passes to ReadValue,
 * which picks the branch for the type; records, maps, arrays, optionals and pointers come back to
 * Read for their parts. A mismatch is thrown as JsonValueError from wherever it is found, so a
 * target may be partly filled by then. The path in field_ follows the walk through record members
 * and stays in place on a throw, for the caller's message.
 */
#include "platform/json/JsonValueReader.h"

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

/// Structs whose fields are all numbers may be written as arrays of them.
bool AllFieldsNumeric(const TypeInfo& type) {
    // A type without fields answers false, so an empty array is not taken for it. One bool,
    // enumeration or nested struct among the fields is enough to require the object form.
    const auto fields = type.Fields();
    if (fields.empty()) {
        return false;
    }
    for (const FieldInfo* field : fields) {
        const TypeInfo& fieldType = field->Type();
        if (fieldType.Kind() != TypeKind::Primitive || fieldType.Primitive() == PrimitiveKind::Bool) {
            return false;
        }
    }
    return true;
}

}  // namespace

JsonValueReader::JsonValueReader(std::string& fieldPath, ReferenceReader references)
    : field_(fieldPath), references_(std::move(references)) {}

// The phrases carry their article because WrongKind puts them straight into a sentence, as in
// "expected a string, got an integer".
const char* JsonValueReader::KindName(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "a boolean";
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

std::string JsonValueReader::Quoted(std::string_view text) {
    return "'" + std::string(text) + "'";
}

// It throws on every call, and callers rely on that: they go on to use a pointer or an optional
// right after the check that calls it, without a return.
void JsonValueReader::Fail(const std::string& message) {
    throw JsonValueError{message};
}

void JsonValueReader::WrongKind(const Json& value, const char* expected) {
    Fail(std::string("expected ") + expected + ", got " + KindName(value));
}

// Finds the member to write and refuses it before any of its value is read. The kind is checked
// first, since only a class has fields to search; const and undescribed fields are turned away
// here so that ReadFields can write to whatever comes back.
ValueRef JsonValueReader::FieldOf(const ValueRef& object, const std::string& name) const {
    if (object.Type()->Kind() != TypeKind::Class) {
        Fail("is not a struct, so it has no field " + Quoted(name));
    }
    const FieldInfo* field = object.Type()->FindField(name);
    if (!field) {
        Fail("unknown field");
    }
    if (field->IsConst()) {
        Fail("the field is const and cannot be set");
    }
    if (!IsSerializedField(*field)) {
        Fail("its type " + field->Type().QualifiedName() +
             " cannot be read from a file (it is not described)");
    }
    return field->Ref(object);
}

// Walks the members of the JSON, not those of the type, so fields that the document leaves out are
// not touched. Inside "body", a member "mass" gives the path "body.mass". The prefix is copied
// because field_ is overwritten for each member, and nested calls extend it further. The restore
// at the end is skipped by an exception, which keeps the failing path.
void JsonValueReader::ReadFields(const Json& node, const ValueRef& object) {
    const std::string saved = field_;
    for (const auto& [name, value] : node.items()) {
        field_ = saved.empty() ? name : saved + "." + name;
        Read(value, FieldOf(object, name));
    }
    field_ = saved;
}

// Stores an integer only if T can hold it; a number with a fraction part, even 3.0, is refused as
// the wrong kind. For std::uint8_t, 300 fails against the maximum 255 and -1 fails the test for
// zero or more.
template <class T>
void JsonValueReader::StoreInteger(const Json& value, const ValueRef& target) {
    bool fits = false;
    T result{};
    // This test has to come first, because is_number_integer is also true for unsigned numbers,
    // and reading one above the int64 maximum as signed would change its value.
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        fits = number <= static_cast<std::uint64_t>(std::numeric_limits<T>::max());
        result = static_cast<T>(number);
    } else if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        // Unsigned types need their own comparison: the uint64 maximum cast to int64 would be -1,
        // and every non-negative number would then seem too large.
        if constexpr (std::is_signed_v<T>) {
            fits = number >= static_cast<std::int64_t>(std::numeric_limits<T>::min()) &&
                   number <= static_cast<std::int64_t>(std::numeric_limits<T>::max());
        } else {
            fits = number >= 0 && static_cast<std::uint64_t>(number) <=
                                      static_cast<std::uint64_t>(std::numeric_limits<T>::max());
        }
        // The cast may change an oversized number, but the result reaches the target only after
        // the check of fits below.
        result = static_cast<T>(number);
    } else {
        WrongKind(value, "an integer");
    }
    if (!fits) {
        Fail("the integer " + value.dump() + " is out of range for the field");
    }
    target.As<T>() = result;
}

void JsonValueReader::ReadPrimitive(const Json& value, const ValueRef& target) {
    switch (target.Type()->Primitive()) {
        case PrimitiveKind::Bool:
            if (!value.is_boolean()) {
                WrongKind(value, "true or false");
            }
            target.As<bool>() = value.get<bool>();
            return;
        // A char is read as its number, not as a one-letter string.
        case PrimitiveKind::Char:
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
            if (!value.is_number()) {
                WrongKind(value, "a number");
            }
            // The range is tested while the number is still a double, because converting one
            // beyond float's range is undefined. So 1e39 is refused, the largest float being about
            // 3.4e38. Integers are accepted here as well.
            const double number = value.get<double>();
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

void JsonValueReader::ReadClass(const Json& value, const ValueRef& target) {
    const TypeInfo& type = *target.Type();
    // This form must be caught before the general object branch, which would look for a field
    // called "euler". The angles go through Read, so they may take any form a Vector3 takes.
    // Errors in them carry the path of the rotation itself, since field_ is not extended.
    if (&type == &TypeOf<Quaternion>() && value.is_object() && value.contains("euler")) {
        if (value.size() != 1) {
            Fail("a rotation given as {\"euler\": [x, y, z]} takes nothing else");
        }
        Vector3 degrees;
        Read(value["euler"], ValueRef(degrees));
        target.As<Quaternion>() = Quaternion::Euler(degrees);
        return;
    }
    // The array form has no names, so numbers are matched to fields by position and the count must
    // be exact: two numbers for a type of three fields fail with "takes 3 numbers, got 2".
    if (value.is_array()) {
        if (!AllFieldsNumeric(type)) {
            Fail("a " + type.Name() + " is written as an object of its fields, not an array");
        }
        const auto fields = type.Fields();
        if (value.size() != fields.size()) {
            Fail("a " + type.Name() + " takes " + std::to_string(fields.size()) + " numbers, got " +
                 std::to_string(value.size()));
        }
        for (std::size_t i = 0; i < fields.size(); ++i) {
            ReadPrimitive(value[i], fields[i]->Ref(target));
        }
    } else if (value.is_object()) {
        ReadFields(value, target);
    } else {
        WrongKind(value, AllFieldsNumeric(type) ? "an array or an object" : "an object");
    }
    // Checked after reading because an object may set only some components, and the others keep
    // what the target held. The sum is the squared length, so 1e-12 refuses lengths below about
    // 1e-6. Nothing is normalised here.
    if (&type == &TypeOf<Quaternion>()) {
        const Quaternion& q = target.As<Quaternion>();
        if (q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w < 1e-12f) {
            Fail("a rotation of zero length");
        }
    }
}

// JSON member names are always strings, so a key of another type has to be recovered from its
// text. Types that have no such text form must use the array of pairs, where the key is an
// ordinary JSON value.
void JsonValueReader::ReadKey(const std::string& text, const ValueRef& key) {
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
        // Parsing the text as JSON lets ReadPrimitive apply the usual kind and range checks. "42"
        // becomes the integer 42, "4.5" parses but is refused as not an integer, and "abc" does
        // not parse at all. The parser's exception is replaced so that callers need to handle only
        // JsonValueError.
        Json parsed;
        try {
            parsed = Json::parse(text);
        } catch (const Json::exception&) {
            Fail("map key " + Quoted(text) + " is not an integer");
        }
        ReadPrimitive(parsed, key);
    } else {
        Fail("a map with " + type.Name() + " keys is written as an array of [key, value] pairs");
    }
}

void JsonValueReader::ReadMap(const Json& value, const ValueRef& target) {
    const TypeInfo& keyType = *target.Type()->KeyType();
    const TypeInfo& valueType = *target.Type()->ValueType();
    // A map is replaced as a whole, unlike a record, whose unnamed members keep their values.
    target.Clear();
    // The element is read completely before it is inserted, so an entry that fails to read does
    // not enter the map. A repeated key is an error instead of the last one winning: [[1, 2], [1,
    // 3]] fails at the second pair.
    auto insert = [&](Value& key, const Json& item) {
        Value element = valueType.Create();
        Read(item, ValueRef(element));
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
        // This form is open to every key type, including those that could be written as an object.
        for (const Json& pair : value) {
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

void JsonValueReader::Read(const Json& value, const ValueRef& target) {
    // Scalars cannot nest, so only arrays and objects count towards the depth.
    if (!value.is_structured()) {
        return ReadValue(value, target);
    }
    // Only a record that holds a pointer to its own type nests as deep as its document: refuse
    // before the recursion could exhaust the stack.
    if (depth_ >= kMaxDepth) {
        Fail("the value nests deeper than " + std::to_string(kMaxDepth) + " levels");
    }
    // Each increment is undone on both ways out, so a failed read does not leave the reader with
    // less depth for its next one.
    ++depth_;
    try {
        ReadValue(value, target);
    } catch (...) {
        --depth_;
        throw;
    }
    --depth_;
}

void JsonValueReader::ReadValue(const Json& value, const ValueRef& target) {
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
            // Clearing before resizing makes every element start fresh; otherwise records already
            // in the vector would keep old values for members the JSON lacks. The size is set
            // before the loop, so references to elements are not invalidated by growth.
            target.Clear();
            target.Resize(value.size());
            // A std::vector<bool> packs its elements into bits and has no bool to refer to, so
            // each is read into a value of its own and then stored by index.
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
            // The length belongs to the type, so it must match exactly. Elements are read in
            // place, and records among them keep the members the JSON does not name.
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
        // Null empties the optional; for an optional inside an optional that means the outer one.
        // Any other value is read into a newly made default, not merged into the present content.
        case TypeKind::Optional:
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
            // Asked before Create, so that a type that cannot be made gives an error with its
            // name.
            if (!type.ElementType()->CanCreate()) {
                Fail("a " + type.ElementType()->Name() + " cannot be created from a file");
            }
            // The new object is built apart and handed over only when it has been read whole. A
            // failure therefore leaves the pointer as it was, and members missing from the JSON
            // have their initial values, not those of the object pointed to before.
            Value pointee = type.ElementType()->Create();
            Read(value, ValueRef(pointee));
            target.SetOwned(std::move(pointee));
            return;
        }
        // What a reference looks like is left to the caller's handler, which also receives null.
        case TypeKind::ObjectRef:
            return references_(value, target);
        case TypeKind::Opaque:
            break;
    }
    Fail("its type " + type.QualifiedName() + " cannot be read from a file (it is not described)");
}

}  // namespace Engine
