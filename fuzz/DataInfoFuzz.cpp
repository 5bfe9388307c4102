// The text of a table cell goes through KDataInfo's conversions: any text, for any target type,
// must convert or be refused with KDataConvertError, and the arrays and lists must agree with the
// pieces the separators cut. Byte 0 picks the target type, byte 1 the separator characters (or
// the two dictionary separators), the rest is the cell.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/describe/class.hpp>
#include <boost/describe/enum.hpp>

#include "framework/data/KDataConvertError.h"
#include "framework/data/KDataInfo.h"
#include "platform/math/Vector3.h"
#include "platform/reflect/Reflect.h"

namespace DataInfoFuzzTypes {

enum class Kind { Zero = 0, One = 1, Four = 4 };
BOOST_DESCRIBE_ENUM(Kind, Zero, One, Four)

// KDataInfo cannot be made itself; a row asks the conversions as the table loader does.
class Row : public Oskel::KDataInfo {
public:
    BOOST_DESCRIBE_CLASS(Row, (Oskel::KDataInfo), (), (), ())
};

}  // namespace DataInfoFuzzTypes

ENGINE_REFLECT(DataInfoFuzzTypes::Kind);
ENGINE_REFLECT(DataInfoFuzzTypes::Row);

namespace {

using DataInfoFuzzTypes::Kind;
using Engine::TypeOf;
using Oskel::KDataInfo;

[[noreturn]] void Fail(const char* what, std::string_view cell) {
    std::fprintf(stderr, "DataInfoFuzz: %s\ncell: %.*s\n", what, static_cast<int>(cell.size()), cell.data());
    std::abort();
}

const Engine::TypeInfo& TargetType(std::uint8_t pick) {
    const Engine::TypeInfo* types[] = {
        &TypeOf<bool>(),
        &TypeOf<int>(),
        &TypeOf<std::int64_t>(),
        &TypeOf<float>(),
        &TypeOf<double>(),
        &TypeOf<std::string>(),
        &TypeOf<Kind>(),
        &TypeOf<Engine::Vector3>(),
        &TypeOf<std::vector<bool>>(),
        &TypeOf<std::vector<int>>(),
        &TypeOf<std::vector<std::int64_t>>(),
        &TypeOf<std::vector<float>>(),
        &TypeOf<std::vector<std::string>>(),
        &TypeOf<std::vector<Kind>>(),
        &TypeOf<std::map<std::string, int>>(),
        &TypeOf<std::map<Kind, float>>(),
        &TypeOf<std::map<int, std::string>>(),
    };
    return *types[pick % (sizeof types / sizeof types[0])];
}

// The piece-wise conversions with one separator set: one place per piece in the arrays, no more
// than that in the lists, and none at all for empty text.
void CheckPieces(std::string_view cell, std::string_view separator) {
    const std::vector<std::string> pieces = KDataInfo::SplitSeparator(cell, separator);
    const std::size_t count = pieces.size();
    if (cell.empty() != (count == 0)) {
        Fail("empty text and no pieces do not go together", cell);
    }
    if (KDataInfo::ParseBoolArray(cell, separator).size() != count ||
        KDataInfo::ParseIntArray(cell, separator).size() != count ||
        KDataInfo::ParseLongArray(cell, separator).size() != count ||
        KDataInfo::ParseFloatArray(cell, separator).size() != count ||
        KDataInfo::ParseStringArray(cell, separator) != pieces ||
        KDataInfo::ParseEnumArray<Kind>(cell, separator).size() != count) {
        Fail("an array without one place per piece", cell);
    }
    const auto ints = KDataInfo::ParseIntList(cell, separator);
    const auto longs = KDataInfo::ParseLongList(cell, separator);
    const auto floats = KDataInfo::ParseFloatList(cell, separator);
    const auto strings = KDataInfo::ParseStringList(cell, separator);
    const Engine::Value kinds = KDataInfo::ParseEnumList(TypeOf<std::vector<Kind>>(), cell, separator);
    if (ints.has_value() != (count > 0) || longs.has_value() != (count > 0) ||
        floats.has_value() != (count > 0) || strings.has_value() != (count > 0) ||
        kinds.HasValue() != (count > 0)) {
        Fail("a list for empty text, or none for text", cell);
    }
    if (count > 0 && (ints->size() > count || longs->size() > count || floats->size() > count ||
                      strings->size() > count || kinds.As<std::vector<Kind>>().size() > count)) {
        Fail("a list longer than the pieces", cell);
    }
    // Every piece an int list keeps is also a long; the int array holds the same numbers in place.
    if (count > 0 && ints->size() > longs->size()) {
        Fail("more ints than longs among the pieces", cell);
    }
    (void)KDataInfo::ParseEnumMask<Kind>(cell, separator);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const std::string cell(reinterpret_cast<const char*>(data) + 2, size - 2);
    const DataInfoFuzzTypes::Row row;
    try {
        (void)row.AutoConvert(TargetType(data[0]), cell);
    } catch (const Oskel::KDataConvertError&) {
        // A vector component or dictionary entry that does not convert: refused, as documented.
    }

    // Separators: the defaults, or one or two characters taken from byte 1.
    const char first = static_cast<char>(data[1]);
    const char second = static_cast<char>(data[1] ^ 0x40);
    const std::string separators[] = {std::string(KDataInfo::s_defaultSeparator), std::string(1, first),
                                      std::string{first, second}};
    for (const std::string& separator : separators) {
        CheckPieces(cell, separator);
    }
    (void)KDataInfo::ParseBool(cell);
    (void)KDataInfo::ParseInt(cell);
    (void)KDataInfo::ParseLong(cell);
    (void)KDataInfo::ParseFloat(cell);
    (void)KDataInfo::ParseDouble(cell);
    (void)KDataInfo::ParseEnum(TypeOf<Kind>(), cell);
    try {
        (void)KDataInfo::ParseVector3(cell);
    } catch (const Oskel::KDataConvertError&) {
    }
    try {
        (void)KDataInfo::ParseDictionary<std::string, int>(cell, first, second);
        std::map<Kind, std::string> filled;
        KDataInfo::ParseDictionary(cell, Engine::ValueRef(filled), TypeOf<Kind>(), TypeOf<std::string>(),
                                   first, second);
    } catch (const Oskel::KDataConvertError&) {
    }
    return 0;
}
