/*
 * Converts between enumerator names, integers and enumeration objects. Integers are carried as
 * std::int64_t throughout, so an unsigned 64-bit value above the signed range appears as the
 * negative number with the same bits. Parsing reports failure with an empty optional, while access
 * to an object throws ReflectError. MakeValue relies on Assign for its checks, and Assign shares
 * its range test, FitsUnderlying, with the signed path of ParseNumber.
 */
#include "platform/reflect/EnumInfo.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <system_error>
#include <type_traits>

#include "platform/reflect/ReflectError.h"
#include "platform/reflect/TypeInfo.h"
#include "platform/reflect/TypeOps.h"
#include "platform/reflect/Value.h"
#include "platform/reflect/ValueRef.h"

namespace Engine {

namespace {

template <class T>
bool InRange(std::int64_t value) {
    // The general test would fail here: the largest unsigned 64-bit value cast to std::int64_t is
    // -1, and no value is both at least 0 and at most -1.
    if constexpr (std::is_unsigned_v<T> && sizeof(T) == sizeof(std::int64_t)) {
        return true;  // values above the signed range are kept as their bits
    } else {
        return value >= static_cast<std::int64_t>(std::numeric_limits<T>::min()) &&
               value <= static_cast<std::int64_t>(std::numeric_limits<T>::max());
    }
}

}  // namespace

bool EnumInfo::FitsUnderlying(std::int64_t value) const {
    switch (underlying_->Primitive()) {
        case PrimitiveKind::Bool:
            return value == 0 || value == 1;
        // Plain char is signed on some platforms and unsigned on others, so 200 may or may not
        // fit; it has its own case for that reason.
        case PrimitiveKind::Char:
            return InRange<char>(value);
        case PrimitiveKind::Int8:
            return InRange<std::int8_t>(value);
        case PrimitiveKind::UInt8:
            return InRange<std::uint8_t>(value);
        case PrimitiveKind::Int16:
            return InRange<std::int16_t>(value);
        case PrimitiveKind::UInt16:
            return InRange<std::uint16_t>(value);
        case PrimitiveKind::Int32:
            return InRange<std::int32_t>(value);
        case PrimitiveKind::UInt32:
            return InRange<std::uint32_t>(value);
        case PrimitiveKind::Int64:
        case PrimitiveKind::UInt64:
            return true;
        // An underlying type outside the cases above accepts no number at all.
        default:
            return false;
    }
}

std::optional<std::int64_t> EnumInfo::ParseName(std::string_view name) const {
    // A linear search in the order of description; the comparison is exact, so surrounding spaces
    // make a name unknown.
    for (const Enumerator& enumerator : enumerators_) {
        if (enumerator.name == name) {
            return enumerator.value;
        }
    }
    return std::nullopt;
}

std::optional<std::int64_t> EnumInfo::ParseNumber(std::string_view text) const {
    // from_chars takes no '+', but "+3" is a number a person might write in a table.
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        // A second sign must be refused here, or "+-3" would reach from_chars as "-3" and be read
        // as a valid number. A lone "+" is left empty and fails the next test.
        if (text.starts_with('-') || text.starts_with('+')) {
            return std::nullopt;
        }
    }
    if (text.empty()) {
        return std::nullopt;
    }
    const char* const end = text.data() + text.size();
    // Parsed as unsigned so that the upper half of the range is accepted: "18446744073709551615"
    // is returned as -1. "-1" itself is refused, because from_chars takes no minus sign for
    // unsigned types.
    if (underlying_->Primitive() == PrimitiveKind::UInt64) {
        std::uint64_t value = 0;
        const auto [stop, error] = std::from_chars(text.data(), end, value);
        if (error != std::errc() || stop != end) {
            return std::nullopt;
        }
        return static_cast<std::int64_t>(value);
    }
    std::int64_t value = 0;
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars stops quietly at the first character it cannot use, so comparing stop with end is
    // what refuses "12x". For a UInt8 enumeration "300" parses but fails the range test.
    if (error != std::errc() || stop != end || !FitsUnderlying(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::int64_t> EnumInfo::Parse(std::string_view text) const {
    if (auto value = ParseName(text)) {
        return value;
    }
    return ParseNumber(text);
}

// The returned view points into enumerators_, so it must not be kept longer than this EnumInfo.
std::string_view EnumInfo::Name(std::int64_t value) const {
    for (const Enumerator& enumerator : enumerators_) {
        if (enumerator.value == value) {
            return enumerator.name;
        }
    }
    return {};
}

std::int64_t EnumInfo::ToInteger(ValueRef value) const {
    // The type must match exactly; emptiness is tested first, here and in the message, because an
    // empty reference has no type to name.
    if (value.IsEmpty() || value.Type() != type_) {
        throw ReflectError("ToInteger of " + type_->QualifiedName() + ": the value is " +
                           (value.IsEmpty() ? std::string("empty") : "a " + value.Type()->QualifiedName()));
    }
    return type_->Ops().enumeration->toInteger(value.Data());
}

void EnumInfo::Assign(ValueRef target, std::int64_t value) const {
    if (target.IsEmpty() || target.Type() != type_) {
        throw ReflectError("Assign of " + type_->QualifiedName() + ": the target is " +
                           (target.IsEmpty() ? std::string("empty") : "a " + target.Type()->QualifiedName()));
    }
    if (target.IsReadOnly()) {
        throw ReflectError("Assign of " + type_->QualifiedName() + ": the target is read-only");
    }
    // The range is checked before the write, so a refused value leaves the target as it was. A
    // number that fits needs no matching enumerator.
    if (!FitsUnderlying(value)) {
        throw ReflectError(std::to_string(value) + " does not fit the enumeration " + type_->QualifiedName());
    }
    type_->Ops().enumeration->fromInteger(target.Data(), value);
}

Value EnumInfo::MakeValue(std::int64_t value) const {
    Value result = type_->Create();
    Assign(ValueRef(result), value);
    return result;
}

}  // namespace Engine
