#pragma once

#include <cstring>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/reflect/ValueRef.h"

namespace Oskel {

/// The one rule for the text of a table cell, shared by every reader of tables: a cell fills a
/// field only with a valid value of the field's type, or not at all.
///
/// Strings take the text as it is; enumerations a member name (exact letter case) or a number in
/// range; booleans "true"/"false" in any case; integers a decimal number in the type's range (white
/// space and a sign allowed, no thousands separators); floating point also an exponent; a char
/// exactly one character. Nothing else converts.
///
/// The game's shipped tables (estates, quiz) are read by this rule and a cell that does not
/// convert is an error naming the table, line and column: authored content with a typo must not
/// quietly turn a price into 0 and make an estate free. The lenient conversions of `KDataInfo`
/// (`ParseInt` gives 0 for a bad number, and so on) are the framework's published behaviour for
/// its own callers; they are this rule with a fallback value, not a second parser.
class KDataCell {
public:
    KDataCell() = delete;

    /// Converts `text` into the field `target` refers to. False, and the field is left as it
    /// was, when the text is no valid value of the field's type or the type takes no cell text.
    static bool Store(Engine::ValueRef target, std::string_view text);

    /// The pieces between `separator` characters, empty pieces kept ("a,,b" is three pieces, ""
    /// one empty piece).
    static std::vector<std::string_view> Cut(std::string_view text, char separator);

    /// Writes `value`'s bytes into the field: a field's primitive kind fixes its width but not its
    /// C++ type (long and long long are both 64-bit here), so a typed reference would not do.
    template <class Stored>
    static void StoreBytes(Engine::ValueRef target, Stored value) {
        static_assert(std::is_trivially_copyable_v<Stored>);
        std::memcpy(target.Data(), &value, sizeof(value));
    }
};

}  // namespace Oskel
