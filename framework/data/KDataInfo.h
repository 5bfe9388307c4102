#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <boost/describe/class.hpp>

#include "framework/data/KNetData.h"
#include "platform/math/Vector3.h"
#include "platform/reflect/ReflectDeclare.h"
#include "platform/reflect/TypeOf.h"
#include "platform/reflect/Value.h"
#include "platform/reflect/ValueRef.h"

namespace Oskel {

/// Base of the rows of static data tables, with the rules that turn the text of one spreadsheet
/// cell into a typed field value.
///
/// Separators are sets of characters; an empty set means `s_defaultSeparator`. Numbers are read as
/// Engine::ParseInt and friends read them (white space and a sign allowed; floating point also
/// takes an exponent and thousands separators). Conversions that name a type at run time take its
/// Engine::TypeInfo; a table array is a std::vector, and since C++ has no second growable sequence
/// type the "list" conversions produce std::vector too (they differ from the array ones in what
/// they keep, not in type).
class KDataInfo : public KNetData {
public:
    /// Hash, comma and blank, in that order.
    static constexpr std::string_view s_defaultSeparator = "#, ";

    KDataInfo() = default;
    KDataInfo(const KDataInfo&) = default;
    KDataInfo& operator=(const KDataInfo&) = default;
    /// Pure so that only concrete table rows are ever made; every derived row is concrete anyway.
    ~KDataInfo() override = 0;

    virtual bool IsValid() const { return true; }
    /// Hook to fill the record from one spreadsheet row (its cell texts) by hand.
    virtual bool ParseExcelSheet(std::span<const std::string> row);
    /// Called after the record was read back.
    virtual void OnDeserialized();
    virtual bool CheckValidation();

    /// The cell text converted to `type`, or an empty Value when the type has no cell conversion or
    /// the text names no member of an enumeration. Bad numbers give 0, bad booleans false.
    /// KDataConvertError for a vector component that is no number and for a dictionary entry that
    /// does not convert.
    Engine::Value AutoConvert(const Engine::TypeInfo& type, std::string_view input) const;

    /// "true" or "false" in any letter case; false otherwise.
    static bool ParseBool(std::string_view input);
    static std::int32_t ParseInt(std::string_view input);
    static std::int64_t ParseLong(std::string_view input);
    static float ParseFloat(std::string_view input);
    static double ParseDouble(std::string_view input);

    /// The member of `type` with exactly this name (letter case included; numbers are no names),
    /// or an empty Value. Empty too when `type` is no enumeration.
    static Engine::Value ParseEnum(const Engine::TypeInfo& type, std::string_view str_enum);
    /// The member of T with exactly this name, or T's zero value.
    template <class T>
    static T ParseEnum(std::string_view str_enum);

    /// Surrounding double quotes trimmed, then cut at commas: fewer than three pieces give the
    /// zero vector; otherwise the first three must be numbers (KDataConvertError if not).
    static Engine::Vector3 ParseVector3(std::string_view str_in);

    /// The pieces between separator characters, empty pieces kept; empty text gives no pieces.
    static std::vector<std::string> SplitSeparator(std::string_view str_line,
                                                   std::string_view separator = s_defaultSeparator);

    // Arrays: one element per piece; a piece that does not parse leaves false, 0 or the zero member.
    static std::vector<bool> ParseBoolArray(std::string_view str_line,
                                            std::string_view separator = s_defaultSeparator);
    static std::vector<std::int32_t> ParseIntArray(std::string_view str_line,
                                                   std::string_view separator = s_defaultSeparator);
    static std::vector<std::int64_t> ParseLongArray(std::string_view str_line,
                                                    std::string_view separator = s_defaultSeparator);
    static std::vector<float> ParseFloatArray(std::string_view str_line,
                                              std::string_view separator = s_defaultSeparator);
    static std::vector<std::string> ParseStringArray(std::string_view str_line,
                                                     std::string_view separator = s_defaultSeparator);
    /// `arrayType` is the std::vector of the enumeration; an empty Value when it is not one.
    static Engine::Value ParseEnumArray(const Engine::TypeInfo& arrayType, std::string_view str_enum_array,
                                        std::string_view separator = s_defaultSeparator);
    template <class T>
    static std::vector<T> ParseEnumArray(std::string_view str_enum_array,
                                         std::string_view separator = s_defaultSeparator);

    // Lists: none for empty text; otherwise only the pieces that parse (numbers), name a member
    // (enumerations) or are not empty (strings).
    static std::optional<std::vector<std::int32_t>> ParseIntList(
        std::string_view str_line, std::string_view separator = s_defaultSeparator);
    static std::optional<std::vector<std::int64_t>> ParseLongList(
        std::string_view str_line, std::string_view separator = s_defaultSeparator);
    static std::optional<std::vector<float>> ParseFloatList(std::string_view str_line,
                                                            std::string_view separator = s_defaultSeparator);
    static std::optional<std::vector<std::string>> ParseStringList(
        std::string_view str_line, std::string_view separator = s_defaultSeparator);
    /// `listType` is the std::vector of the enumeration; an empty Value for empty text or another type.
    static Engine::Value ParseEnumList(const Engine::TypeInfo& listType, std::string_view str_line,
                                       std::string_view separator = s_defaultSeparator);

    /// The bitwise OR of the listed members (default separators); a name that is no member adds 0.
    static Engine::Value ParseEnumMask(const Engine::TypeInfo& type, std::string_view str_enum_array);
    template <class T>
    static T ParseEnumMask(std::string_view str_enum_array, std::string_view separator = s_defaultSeparator);

    /// Fills the map `dict` (key type `t1`, value type `t2`) from entries cut at `sep1`, each cut at
    /// `sep2`; entries without exactly two parts are skipped. Keys and values convert strictly
    /// (booleans, integers, floating point, strings, enumerations by name or number):
    /// KDataConvertError for one that does not, and for a key already in the map.
    static void ParseDictionary(std::string_view str_line, Engine::ValueRef dict, const Engine::TypeInfo& t1,
                                const Engine::TypeInfo& t2, char sep1, char sep2);
    /// A new map from the entries, as above, except that a later duplicate key replaces the value.
    template <class K, class V>
    static std::map<K, V> ParseDictionary(std::string_view str_line, char sep1, char sep2);

private:
    /// The value of the member named exactly `name`; empty when there is none.
    static std::optional<std::int64_t> EnumMemberValue(const Engine::TypeInfo& type, std::string_view name);
    static std::int64_t EnumMaskValue(const Engine::TypeInfo& type, std::string_view str_enum_array,
                                      std::string_view separator);
    static void FillDictionary(std::string_view str_line, Engine::ValueRef dict, char sep1, char sep2,
                               bool replaceDuplicates);

    BOOST_DESCRIBE_CLASS(KDataInfo, (KNetData), (), (), ())
};

template <class T>
T KDataInfo::ParseEnum(std::string_view str_enum) {
    static_assert(std::is_enum_v<T>, "ParseEnum<T> takes an enumeration");
    const std::optional<std::int64_t> value = EnumMemberValue(Engine::TypeOf<T>(), str_enum);
    return value ? static_cast<T>(*value) : T{};
}

template <class T>
std::vector<T> KDataInfo::ParseEnumArray(std::string_view str_enum_array, std::string_view separator) {
    std::vector<T> result;
    for (const std::string& piece : SplitSeparator(str_enum_array, separator)) {
        result.push_back(ParseEnum<T>(piece));
    }
    return result;
}

template <class T>
T KDataInfo::ParseEnumMask(std::string_view str_enum_array, std::string_view separator) {
    static_assert(std::is_enum_v<T>, "ParseEnumMask<T> takes an enumeration");
    return static_cast<T>(EnumMaskValue(Engine::TypeOf<T>(), str_enum_array, separator));
}

template <class K, class V>
std::map<K, V> KDataInfo::ParseDictionary(std::string_view str_line, char sep1, char sep2) {
    std::map<K, V> result;
    FillDictionary(str_line, Engine::ValueRef(result), sep1, sep2, true);
    return result;
}

}  // namespace Oskel

ENGINE_REFLECT_DECLARE(Oskel::KDataInfo);
