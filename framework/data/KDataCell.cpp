/*
 * Converts the text of one table cell into a field whose type is known only at run time, and cuts
 * text into pieces. Store picks the conversion from the field's type description, first by kind
 * and then, for primitives, by exact primitive kind. Each conversion parses and checks the whole
 * value before it writes, which is how a refused cell leaves the field untouched.
 */
#include "framework/data/KDataCell.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "platform/reflect/EnumInfo.h"
#include "platform/reflect/TypeInfo.h"
#include "platform/text/NumberParse.h"

namespace Oskel {
namespace {

// Parses at 64 bits and checks the range before narrowing, since the cast alone would change a
// value that does not fit. For std::int8_t the text "300" parses, exceeds 127 and is refused.
template <class Integer>
bool StoreSigned(Engine::ValueRef target, std::string_view text) {
    const std::optional<std::int64_t> value = Engine::ParseInt64(text);
    if (!value || *value < std::numeric_limits<Integer>::min() ||
        *value > std::numeric_limits<Integer>::max()) {
        return false;
    }
    KDataCell::StoreBytes(target, static_cast<Integer>(*value));
    return true;
}

// The unsigned counterpart needs only the upper bound: for std::uint8_t, 255 is stored and 256 is
// refused.
template <class Integer>
bool StoreUnsigned(Engine::ValueRef target, std::string_view text) {
    const std::optional<std::uint64_t> value = Engine::ParseUInt64(text);
    if (!value || *value > std::numeric_limits<Integer>::max()) {
        return false;
    }
    KDataCell::StoreBytes(target, static_cast<Integer>(*value));
    return true;
}

}  // namespace

// The target must refer to a field, because its type is dereferenced at once.
bool KDataCell::Store(Engine::ValueRef target, std::string_view text) {
    const Engine::TypeInfo& type = *target.Type();
    switch (type.Kind()) {
        case Engine::TypeKind::String:
            // Text fields accept anything, an empty cell included.
            target.As<std::string>() = std::string(text);
            return true;
        case Engine::TypeKind::Enum: {
            const std::optional<std::int64_t> value = type.Enum()->Parse(text);
            if (!value) {
                return false;
            }
            type.Enum()->Assign(target, *value);
            return true;
        }
        // Only primitives go on to the second switch; kinds not listed here, such as vectors and
        // maps, are refused.
        case Engine::TypeKind::Primitive:
            break;
        default:
            return false;
    }
    switch (type.Primitive()) {
        case Engine::PrimitiveKind::Bool: {
            const std::optional<bool> value = Engine::ParseBool(text);
            if (value) {
                KDataCell::StoreBytes(target, *value);
            }
            return value.has_value();
        }
        case Engine::PrimitiveKind::Int8:
            return StoreSigned<std::int8_t>(target, text);
        case Engine::PrimitiveKind::Int16:
            return StoreSigned<std::int16_t>(target, text);
        case Engine::PrimitiveKind::Int32:
            return StoreSigned<std::int32_t>(target, text);
        case Engine::PrimitiveKind::Int64:
            return StoreSigned<std::int64_t>(target, text);
        case Engine::PrimitiveKind::UInt8:
            return StoreUnsigned<std::uint8_t>(target, text);
        case Engine::PrimitiveKind::UInt16:
            return StoreUnsigned<std::uint16_t>(target, text);
        case Engine::PrimitiveKind::UInt32:
            return StoreUnsigned<std::uint32_t>(target, text);
        case Engine::PrimitiveKind::UInt64:
            return StoreUnsigned<std::uint64_t>(target, text);
        case Engine::PrimitiveKind::Float: {
            const std::optional<float> value = Engine::ParseFloat(text);
            if (value) {
                KDataCell::StoreBytes(target, *value);
            }
            return value.has_value();
        }
        case Engine::PrimitiveKind::Double: {
            const std::optional<double> value = Engine::ParseDouble(text);
            if (value) {
                KDataCell::StoreBytes(target, *value);
            }
            return value.has_value();
        }
        case Engine::PrimitiveKind::Char:
            // Counts bytes, so a character that takes several bytes in UTF-8 is refused, as is an
            // empty cell.
            if (text.size() != 1) {
                return false;
            }
            KDataCell::StoreBytes(target, text.front());
            return true;
        case Engine::PrimitiveKind::None:
            return false;
    }
    return false;
}

// The pieces are views into `text`, so its characters must outlive them.
std::vector<std::string_view> KDataCell::Cut(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            // After a trailing separator `start` equals the text's size, which substr allows: "a,"
            // gives "a" and then an empty piece.
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

}  // namespace Oskel
