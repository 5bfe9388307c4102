#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/reflect/Enumerator.h"

namespace Engine {

class TypeInfo;
class Value;
class ValueRef;

namespace detail {
class TypeBuilder;
}

/// The named values of an enumeration, and conversions between names, numbers and values.
/// An enumeration that was never registered with ENGINE_REFLECT has no names here, only numbers.
class EnumInfo {
public:
    const TypeInfo& Type() const { return *type_; }
    /// The integer type the enumeration is stored as.
    const TypeInfo& UnderlyingType() const { return *underlying_; }
    /// The enumerators in the order they were described.
    std::span<const Enumerator> Enumerators() const { return enumerators_; }

    /// The value of the enumerator with exactly this name, letter case included; empty otherwise.
    std::optional<std::int64_t> ParseName(std::string_view name) const;
    /// A decimal integer (optional sign, digits only, nothing else) that fits the underlying type,
    /// whether or not an enumerator has that value; empty otherwise.
    std::optional<std::int64_t> ParseNumber(std::string_view text) const;
    /// An enumerator name, or else a number as ParseNumber reads it.
    std::optional<std::int64_t> Parse(std::string_view text) const;
    /// The name of the first enumerator with this value; empty when no enumerator has it.
    std::string_view Name(std::int64_t value) const;
    bool IsDefined(std::int64_t value) const { return !Name(value).empty(); }

    /// The integer value of an enumeration object. ReflectError when `value` is not of this type.
    std::int64_t ToInteger(ValueRef value) const;
    /// Stores an integer into an enumeration object. ReflectError for another type, a read-only
    /// reference or an integer outside the underlying type.
    void Assign(ValueRef target, std::int64_t value) const;
    /// A new enumeration value holding `value` (checked as in Assign).
    Value MakeValue(std::int64_t value) const;

private:
    friend class detail::TypeBuilder;

    EnumInfo() = default;
    bool FitsUnderlying(std::int64_t value) const;

    const TypeInfo* type_ = nullptr;
    const TypeInfo* underlying_ = nullptr;
    std::vector<Enumerator> enumerators_;
};

}  // namespace Engine
