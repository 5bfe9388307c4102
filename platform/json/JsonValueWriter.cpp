/*
 * Walks a reflected value by its type description and builds an ordered JSON tree from it. Write
 * counts the nesting of containers and passes the value to WriteValue, which picks the JSON form
 * by type kind and comes back through Write for nested values. The current field path, the depth
 * and the list of open pointers are state shared by the whole walk, so each step that changes them
 * puts them back on its way out. The path is the caller's string, kept current so that a warning
 * can be tied to its field.
 */
#include "platform/json/JsonValueWriter.h"

#include <algorithm>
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

using OrderedJson = nlohmann::ordered_json;

/// The maths types, which the writer writes as arrays of their fields (the reader takes either).
bool IsMathsValue(const TypeInfo& type) {
    // Types are told apart by the address of their TypeInfo, which relies on TypeOf returning the
    // same object for a type on each call.
    return &type == &TypeOf<Vector2>() || &type == &TypeOf<Vector3>() || &type == &TypeOf<Vector4>() ||
           &type == &TypeOf<Quaternion>() || &type == &TypeOf<Color>() || &type == &TypeOf<Color32>() ||
           &type == &TypeOf<Rect>();
}

}  // namespace

// The path is held by reference, so the caller's string must outlive the writer.
JsonValueWriter::JsonValueWriter(std::string& fieldPath, ReferenceWriter references, Warn warn)
    : field_(fieldPath), references_(std::move(references)), warn_(std::move(warn)) {}

// The shortest digits are parsed as a double, not cast from the float: 0.1f gives the text "0.1",
// which becomes the double nearest to 0.1 and so prints short again.
double JsonValueWriter::ShortestDouble(float value) {
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    double result = 0.0;
    std::from_chars(text, written.ptr, result);
    return result;
}

OrderedJson JsonValueWriter::WriteFields(const ValueRef& object) {
    OrderedJson fields = OrderedJson::object();
    const std::string saved = field_;
    for (const FieldInfo* field : object.Type()->Fields()) {
        if (field->IsConst()) {
            continue;
        }
        // Built from the saved path, not from field_, which still holds the previous field: with
        // "setting" saved, the field Stage gives "setting.Stage", and with an empty path just
        // "Stage". It is set before the check below so that the warning already refers to this
        // field.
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

OrderedJson JsonValueWriter::Primitive(const ValueRef& value) {
    switch (value.Type()->Primitive()) {
        case PrimitiveKind::Bool:
            return value.As<const bool>();
        case PrimitiveKind::Char:
            // A char goes out as its number: 'A' becomes 65, not "A".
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
            // JSON has no spelling for infinity or NaN, so 0 stands in and the field still holds a
            // number.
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

OrderedJson JsonValueWriter::Pointer(const ValueRef& value) {
    const TypeInfo& type = *value.Type();
    const ValueRef pointee = value.Pointee();
    if (!pointee) {
        return nullptr;
    }
    // Only pointers still being written are compared, so two siblings that share an object each
    // write it in full. With a pointing to b and b back to a, the list is [a, b] when a turns up
    // again, and that last pointer becomes null.
    if (std::find(pointees_.begin(), pointees_.end(), pointee.Data()) != pointees_.end()) {
        warn_("points back at an object that holds it (a cycle); written as null");
        return nullptr;
    }
    pointees_.push_back(pointee.Data());
    // Popping in a destructor keeps the list balanced on both returns below and when a nested
    // write throws.
    struct Leave {
        std::vector<const void*>& pointees;
        ~Leave() { pointees.pop_back(); }
    } leave{pointees_};
    // The JSON carries no type name, so the object is viewed as the declared type and only the
    // fields described there are written.
    if (pointee.Type() != type.ElementType()) {
        warn_("points at a " + pointee.Type()->QualifiedName() + "; it is written, and will be read, as a " +
              type.ElementType()->QualifiedName());
        return Write(pointee.CastTo(*type.ElementType()));
    }
    return Write(pointee);
}

// JSON member names must be strings: text is used as it is, an enum by its name, and an integer by
// its digits, so 7 becomes "7".
std::string JsonValueWriter::KeyText(const ValueRef& key) {
    const TypeInfo& type = *key.Type();
    if (type.Kind() == TypeKind::String) {
        return key.As<const std::string>();
    }
    if (type.Kind() == TypeKind::Enum) {
        return std::string(type.Enum()->Name(type.Enum()->ToInteger(key)));
    }
    return Primitive(key).dump();
}

OrderedJson JsonValueWriter::Write(const ValueRef& value) {
    switch (value.Type()->Kind()) {
        case TypeKind::Class:
        case TypeKind::Vector:
        case TypeKind::Array:
        case TypeKind::Map:
            break;
        default:
            // Pointers and optionals write their value in their own place; the rest are no
            // container at all.
            return WriteValue(value);
    }
    // The check comes before the count goes up: 512 nested containers are written, and the 513th
    // finds depth_ at 512 and becomes null.
    if (depth_ >= kMaxDepth) {
        warn_("the value nests deeper than " + std::to_string(kMaxDepth) + " levels; written as null");
        return nullptr;
    }
    ++depth_;
    struct Leave {
        int& depth;
        ~Leave() { --depth; }
    } leave{depth_};
    return WriteValue(value);
}

// Reached only through Write, which has already counted a container's level.
OrderedJson JsonValueWriter::WriteValue(const ValueRef& value) {
    const TypeInfo& type = *value.Type();
    switch (type.Kind()) {
        case TypeKind::Primitive:
            return Primitive(value);
        case TypeKind::String:
            return value.As<const std::string>();
        case TypeKind::Enum: {
            const std::int64_t number = type.Enum()->ToInteger(value);
            const std::string_view name = type.Enum()->Name(number);
            if (name.empty()) {
                warn_("the value " + std::to_string(number) + " has no " + type.Name() +
                      " name and cannot be read back");
                return number;
            }
            return std::string(name);
        }
        case TypeKind::Class: {
            // The numbers follow the order of the described fields, so a Vector3 of 1, 2, 3
            // becomes [1.0,2.0,3.0]. They go straight to Primitive, so such a type may hold only
            // primitive fields.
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
            // A std::vector<bool> packs its elements into bits, leaving no bool to refer to, so
            // they are fetched by value.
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
            // Keys with a plain text form become member names, as in {"7":"a"}; for others, such
            // as a struct, the map becomes an array of [key, value] pairs.
            const bool asObject =
                key.Kind() == TypeKind::String || key.Kind() == TypeKind::Enum || key.IsIntegral();
            OrderedJson map = asObject ? OrderedJson::object() : OrderedJson::array();
            for (const auto& [k, v] : value.Entries()) {
                if (asObject) {
                    map[KeyText(k)] = Write(v);
                } else {
                    map.push_back(OrderedJson::array({Write(k), Write(v)}));
                }
            }
            return map;
        }
        case TypeKind::Optional: {
            const ValueRef held = value.OptionalValue();
            // Going through Write makes a held container count towards the depth limit.
            return held ? Write(held) : OrderedJson(nullptr);
        }
        case TypeKind::Pointer:
            return Pointer(value);
        case TypeKind::ObjectRef:
            return references_(value);
        case TypeKind::Opaque:
            break;
    }
    warn_("a value of the undescribed type " + type.QualifiedName() + " is written as null");
    return nullptr;
}

}  // namespace Engine
