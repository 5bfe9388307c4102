/*
 * Turns table text into typed values, both for callers that name the type in code and for those
 * that hold only a type description. Scalar conversions replace unparsable text with a fallback.
 * Array and list conversions cut the text with SplitSeparator; for numbers and enumerations,
 * arrays keep a place for a bad piece and lists drop it. Map entries go through KDataCell::Store
 * and throw KDataConvertError when they do not convert, as does a bad vector component.
 * AutoConvert chooses among these by the field's type and gives an empty Value where it has no
 * conversion.
 */
#include "framework/data/KDataInfo.h"

#include <cstring>
#include <limits>
#include <typeindex>

#include "framework/data/KDataCell.h"
#include "framework/data/KDataConvertError.h"
#include "platform/reflect/EnumInfo.h"
#include "platform/reflect/Reflect.h"
#include "platform/reflect/TypeInfo.h"
#include "platform/text/NumberParse.h"

ENGINE_REFLECT_DEFINE(Oskel::KDataInfo);

namespace Oskel {

namespace {

// Copies the views from KDataCell::Cut into strings, so the pieces no longer depend on the text.
// An empty text gives one empty piece here, while SplitSeparator gives none.
std::vector<std::string> CutAt(std::string_view text, char separator) {
    const std::vector<std::string_view> pieces = KDataCell::Cut(text, separator);
    return {pieces.begin(), pieces.end()};
}

// The kind is tested first because the element type is dereferenced next.
bool IsVectorOfEnum(const Engine::TypeInfo& type) {
    return type.Kind() == Engine::TypeKind::Vector && type.ElementType()->Kind() == Engine::TypeKind::Enum;
}

// Builds the vector in place through a reference, without knowing its C++ type. With `keepUnknown`
// an unknown name still takes a slot, so later elements keep their index: a known, an unknown and
// a known name give three elements with it and two without. Callers check the type with
// IsVectorOfEnum first, since the element's enumeration is dereferenced.
Engine::Value EnumSequence(const Engine::TypeInfo& vectorType, const std::vector<std::string>& pieces,
                           bool keepUnknown) {
    Engine::Value result = vectorType.Create();
    const Engine::ValueRef sequence(result);
    const Engine::EnumInfo& members = *vectorType.ElementType()->Enum();
    for (const std::string& piece : pieces) {
        const std::optional<std::int64_t> value = members.ParseName(piece);
        if (value || keepUnknown) {
            // A fresh element is the enumeration's zero value, which is what an unknown name leaves.
            const Engine::ValueRef element = sequence.AppendDefault();
            if (value) {
                members.Assign(element, *value);
            }
        }
    }
    return result;
}

// Gives one element per piece, so indexes match the text: the integers "1,x,3" cut at commas
// become 1, 0, 3.
template <class Number, class Parse>
std::vector<Number> NumberArray(const std::vector<std::string>& pieces, Parse parse) {
    std::vector<Number> result;
    result.reserve(pieces.size());
    for (const std::string& piece : pieces) {
        result.push_back(parse(piece).value_or(Number{}));
    }
    return result;
}

// Drops pieces that do not parse, so "1,x,3" cut at commas becomes 1, 3 and indexes may shift. No
// pieces at all gives nullopt, but pieces that all fail give an empty vector; callers can tell the
// two apart.
template <class Number, class Parse>
std::optional<std::vector<Number>> NumberList(const std::vector<std::string>& pieces, Parse parse) {
    if (pieces.empty()) {
        return std::nullopt;
    }
    std::vector<Number> result;
    for (const std::string& piece : pieces) {
        if (const std::optional<Number> value = parse(piece)) {
            result.push_back(*value);
        }
    }
    return result;
}

}  // namespace

KDataInfo::~KDataInfo() = default;

// This base behaviour accepts any row and stores nothing from it.
bool KDataInfo::ParseExcelSheet(std::span<const std::string> /*row*/) {
    return true;
}

void KDataInfo::OnDeserialized() {}

bool KDataInfo::CheckValidation() {
    return true;
}

// In this and the next four conversions the Engine:: qualifier is needed: the bare name would find
// the member itself and call it again. The fallback also hides the failure, so a caller cannot
// tell "false" from text that did not parse; KDataCell::Store reports the difference.
bool KDataInfo::ParseBool(std::string_view input) {
    return Engine::ParseBool(input).value_or(false);
}

std::int32_t KDataInfo::ParseInt(std::string_view input) {
    return Engine::ParseInt(input).value_or(0);
}

std::int64_t KDataInfo::ParseLong(std::string_view input) {
    return Engine::ParseInt64(input).value_or(0);
}

float KDataInfo::ParseFloat(std::string_view input) {
    return Engine::ParseFloat(input).value_or(0.0f);
}

double KDataInfo::ParseDouble(std::string_view input) {
    return Engine::ParseDouble(input).value_or(0.0);
}

// Gives nullopt both for a type that is no enumeration and for a name that is not found.
std::optional<std::int64_t> KDataInfo::EnumMemberValue(const Engine::TypeInfo& type, std::string_view name) {
    if (type.Enum() == nullptr) {
        return std::nullopt;
    }
    return type.Enum()->ParseName(name);
}

Engine::Value KDataInfo::ParseEnum(const Engine::TypeInfo& type, std::string_view str_enum) {
    const std::optional<std::int64_t> value = EnumMemberValue(type, str_enum);
    // Dereferencing the enumeration is sound here because a value is present only when
    // EnumMemberValue found it non-null.
    return value ? type.Enum()->MakeValue(*value) : Engine::Value();
}

// Reads the first three comma-separated numbers, after removing double quotes from both ends, and
// ignores further pieces. Fewer than three pieces give a default Vector3, while a piece among the
// three that is no number throws.
Engine::Vector3 KDataInfo::ParseVector3(std::string_view str_in) {
    const std::size_t first = str_in.find_first_not_of('"');
    // For the seven characters "1,2,3" with their quotes, the first other character is at 1 and
    // the last at 5, so five are kept. A text of quotes alone has no such position and is handled
    // apart.
    const std::string_view inner = first == std::string_view::npos
                                       ? std::string_view()
                                       : str_in.substr(first, str_in.find_last_not_of('"') - first + 1);
    const std::vector<std::string> pieces = CutAt(inner, ',');
    if (pieces.size() < 3) {
        return Engine::Vector3();
    }
    float components[3] = {};
    for (int i = 0; i < 3; ++i) {
        const std::optional<float> value = Engine::ParseFloat(pieces[static_cast<std::size_t>(i)]);
        if (!value) {
            throw KDataConvertError("ParseVector3: \"" + pieces[static_cast<std::size_t>(i)] + "\" in \"" +
                                    std::string(str_in) + "\" is not a number");
        }
        components[i] = *value;
    }
    return Engine::Vector3(components[0], components[1], components[2]);
}

// Each character of `separator` cuts on its own, rather than the string as a whole: "a,b;c" with
// ",;" gives a, b and c. Neighbouring and trailing separators leave empty pieces, but an empty
// line gives no pieces, which the list conversions turn into an absent result.
std::vector<std::string> KDataInfo::SplitSeparator(std::string_view str_line, std::string_view separator) {
    std::vector<std::string> pieces;
    if (str_line.empty()) {
        return pieces;
    }
    const std::string_view cuts = separator.empty() ? s_defaultSeparator : separator;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = str_line.find_first_of(cuts, start);
        if (end == std::string_view::npos) {
            pieces.emplace_back(str_line.substr(start));
            return pieces;
        }
        pieces.emplace_back(str_line.substr(start, end - start));
        start = end + 1;
    }
}

// A piece that does not parse becomes false and keeps its place.
std::vector<bool> KDataInfo::ParseBoolArray(std::string_view str_line, std::string_view separator) {
    std::vector<bool> result;
    for (const std::string& piece : SplitSeparator(str_line, separator)) {
        result.push_back(ParseBool(piece));
    }
    return result;
}

std::vector<std::int32_t> KDataInfo::ParseIntArray(std::string_view str_line, std::string_view separator) {
    return NumberArray<std::int32_t>(SplitSeparator(str_line, separator), Engine::ParseInt);
}

std::vector<std::int64_t> KDataInfo::ParseLongArray(std::string_view str_line, std::string_view separator) {
    return NumberArray<std::int64_t>(SplitSeparator(str_line, separator), Engine::ParseInt64);
}

std::vector<float> KDataInfo::ParseFloatArray(std::string_view str_line, std::string_view separator) {
    return NumberArray<float>(SplitSeparator(str_line, separator), Engine::ParseFloat);
}

std::vector<std::string> KDataInfo::ParseStringArray(std::string_view str_line, std::string_view separator) {
    return SplitSeparator(str_line, separator);
}

// A type that is not a vector of an enumeration gives an empty Value, whereas an empty text with
// the right type gives a vector without elements.
Engine::Value KDataInfo::ParseEnumArray(const Engine::TypeInfo& arrayType, std::string_view str_enum_array,
                                        std::string_view separator) {
    if (!IsVectorOfEnum(arrayType)) {
        return Engine::Value();
    }
    return EnumSequence(arrayType, SplitSeparator(str_enum_array, separator), true);
}

std::optional<std::vector<std::int32_t>> KDataInfo::ParseIntList(std::string_view str_line,
                                                                 std::string_view separator) {
    return NumberList<std::int32_t>(SplitSeparator(str_line, separator), Engine::ParseInt);
}

std::optional<std::vector<std::int64_t>> KDataInfo::ParseLongList(std::string_view str_line,
                                                                  std::string_view separator) {
    return NumberList<std::int64_t>(SplitSeparator(str_line, separator), Engine::ParseInt64);
}

std::optional<std::vector<float>> KDataInfo::ParseFloatList(std::string_view str_line,
                                                            std::string_view separator) {
    return NumberList<float>(SplitSeparator(str_line, separator), Engine::ParseFloat);
}

// Empty pieces are dropped, so "a,,b" cut at commas gives two strings. A text of separators alone
// gives an empty vector, and only an empty text gives nullopt.
std::optional<std::vector<std::string>> KDataInfo::ParseStringList(std::string_view str_line,
                                                                   std::string_view separator) {
    const std::vector<std::string> pieces = SplitSeparator(str_line, separator);
    if (pieces.empty()) {
        return std::nullopt;
    }
    std::vector<std::string> result;
    for (const std::string& piece : pieces) {
        if (!piece.empty()) {
            result.push_back(piece);
        }
    }
    return result;
}

// Unlike ParseEnumArray, an empty text gives an empty Value here, and unknown names are left out.
Engine::Value KDataInfo::ParseEnumList(const Engine::TypeInfo& listType, std::string_view str_line,
                                       std::string_view separator) {
    const std::vector<std::string> pieces = SplitSeparator(str_line, separator);
    if (pieces.empty() || !IsVectorOfEnum(listType)) {
        return Engine::Value();
    }
    return EnumSequence(listType, pieces, false);
}

// Combines the named members with bitwise or: names valued 1 and 4 give 5. Unknown names add no
// bits, and a type that is no enumeration gives 0.
std::int64_t KDataInfo::EnumMaskValue(const Engine::TypeInfo& type, std::string_view str_enum_array,
                                      std::string_view separator) {
    std::int64_t mask = 0;
    for (const std::string& piece : SplitSeparator(str_enum_array, separator)) {
        mask |= EnumMemberValue(type, piece).value_or(0);
    }
    return mask;
}

Engine::Value KDataInfo::ParseEnumMask(const Engine::TypeInfo& type, std::string_view str_enum_array) {
    if (type.Enum() == nullptr) {
        return Engine::Value();
    }
    // The combined number need not be the value of any single member.
    return type.Enum()->MakeValue(EnumMaskValue(type, str_enum_array, s_defaultSeparator));
}

// `sep1` parts the entries and `sep2` the key from its value: "1,10#2,20" with '#' and ',' maps 1
// to 10 and 2 to 20. `dict` must refer to a map, which both callers establish beforehand. Entries
// are added as they are read, so those before a failing one are already in the map when the
// exception leaves.
void KDataInfo::FillDictionary(std::string_view str_line, Engine::ValueRef dict, char sep1, char sep2,
                               bool replaceDuplicates) {
    const Engine::TypeInfo& mapType = *dict.Type();
    for (const std::string& entry : CutAt(str_line, sep1)) {
        const std::vector<std::string> parts = CutAt(entry, sep2);
        // Skips the empty entry left by an empty text or a trailing `sep1`, and equally an entry
        // with too few or too many parts.
        if (parts.size() != 2) {
            continue;
        }
        Engine::Value key = mapType.KeyType()->Create();
        Engine::Value value = mapType.ValueType()->Create();
        // The strict cell rule applies, so a bad number throws instead of becoming a 0 key.
        if (!KDataCell::Store(Engine::ValueRef(key), parts[0])) {
            throw KDataConvertError("ParseDictionary: the key \"" + parts[0] + "\" is not a " +
                                    mapType.KeyType()->Name());
        }
        if (!KDataCell::Store(Engine::ValueRef(value), parts[1])) {
            throw KDataConvertError("ParseDictionary: the value \"" + parts[1] + "\" is not a " +
                                    mapType.ValueType()->Name());
        }
        // When replacing, the last entry for a key wins; otherwise a refused insertion is reported
        // as a duplicate.
        if (replaceDuplicates) {
            dict.SetEntry(key, value);
        } else if (!dict.InsertEntry(key, value)) {
            throw KDataConvertError("ParseDictionary: the key \"" + parts[0] + "\" appears twice in \"" +
                                    std::string(str_line) + "\"");
        }
    }
}

void KDataInfo::ParseDictionary(std::string_view str_line, Engine::ValueRef dict, const Engine::TypeInfo& t1,
                                const Engine::TypeInfo& t2, char sep1, char sep2) {
    // The emptiness test must come first, as the later ones dereference the type. Key and value
    // types are compared by address, so they must be the very descriptions the map uses, not just
    // types of equal width.
    if (dict.IsEmpty() || dict.Type()->Kind() != Engine::TypeKind::Map || dict.Type()->KeyType() != &t1 ||
        dict.Type()->ValueType() != &t2) {
        throw KDataConvertError("ParseDictionary: the target is not a map from " + t1.Name() + " to " +
                                t2.Name());
    }
    FillDictionary(str_line, dict, sep1, sep2, false);
}

// Tries the primitive kind, then the general kind, and last the C++ type. Scalars and arrays fall
// back on bad text, but a map or a Vector3 can throw KDataConvertError through here.
Engine::Value KDataInfo::AutoConvert(const Engine::TypeInfo& type, std::string_view input) const {
    switch (type.Primitive()) {
        case Engine::PrimitiveKind::Bool:
            return Engine::Value::From(ParseBool(input));
        case Engine::PrimitiveKind::Int32:
            return Engine::Value::From(ParseInt(input));
        case Engine::PrimitiveKind::Int64: {
            // Both 64-bit integer types land here; the value must be of the field's own one.
            Engine::Value result = type.Create();
            KDataCell::StoreBytes(Engine::ValueRef(result), ParseLong(input));
            return result;
        }
        case Engine::PrimitiveKind::Float:
            return Engine::Value::From(ParseFloat(input));
        case Engine::PrimitiveKind::Double:
            return Engine::Value::From(ParseDouble(input));
        default:
            break;
    }
    switch (type.Kind()) {
        case Engine::TypeKind::String:
            return Engine::Value::From(std::string(input));
        case Engine::TypeKind::Enum:
            return ParseEnum(type, input);
        case Engine::TypeKind::Vector: {
            const Engine::TypeInfo& element = *type.ElementType();
            if (element.Kind() == Engine::TypeKind::Enum) {
                return ParseEnumArray(type, input);
            }
            if (element.Kind() == Engine::TypeKind::String) {
                return Engine::Value::From(ParseStringArray(input));
            }
            switch (element.Primitive()) {
                case Engine::PrimitiveKind::Bool:
                    return Engine::Value::From(ParseBoolArray(input));
                case Engine::PrimitiveKind::Int32:
                    return Engine::Value::From(ParseIntArray(input));
                case Engine::PrimitiveKind::Int64:
                    // ParseLongArray yields std::int64_t elements, so a vector of the other 64-bit
                    // integer type gets an empty Value instead of one of the wrong vector type.
                    if (&element == &Engine::TypeOf<std::int64_t>()) {
                        return Engine::Value::From(ParseLongArray(input));
                    }
                    return Engine::Value();
                case Engine::PrimitiveKind::Float:
                    return Engine::Value::From(ParseFloatArray(input));
                default:
                    return Engine::Value();
            }
        }
        case Engine::TypeKind::Map: {
            Engine::Value result = type.Create();
            // Map cells have fixed separators, and a repeated key throws. The map is local, so a
            // failure hands no half-filled map to the caller.
            FillDictionary(input, Engine::ValueRef(result), '#', ',', false);
            return result;
        }
        default:
            break;
    }
    // Vector3 is recognised by its C++ type, after the kinds above have had their turn.
    if (type.CppType() == std::type_index(typeid(Engine::Vector3))) {
        return Engine::Value::From(ParseVector3(input));
    }
    // Primitives without a case above, such as the 8-bit, 16-bit and unsigned integers, end here,
    // though KDataCell::Store does convert them.
    return Engine::Value();
}

}  // namespace Oskel
