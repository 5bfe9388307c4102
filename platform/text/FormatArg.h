#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <type_traits>

namespace Engine {

class DateTime;

/// Specialise to teach the composite formatter a type of your own; `format` is the text after the
/// colon of the format item (empty when there is none):
///
///     template <> struct Engine::Formatter<Money> {
///         static void Append(std::string& out, const Money& value, std::string_view format);
///     };
///
/// Without a specialisation a type is formatted by its `ToString(std::string_view format)` member,
/// else by its `ToString()` member (the item's format is then ignored, as .NET ignores it for
/// objects that take none), else by `operator<<` on a std::ostream.
template <class T>
struct Formatter {};

namespace FormatDetail {

template <class T>
concept HasFormatter = requires(std::string& out, const T& value, std::string_view format) {
    Formatter<T>::Append(out, value, format);
};

template <class T>
concept HasFormatToString = requires(const T& value, std::string_view format) {
    { value.ToString(format) } -> std::convertible_to<std::string_view>;
};

template <class T>
concept HasToString = requires(const T& value) {
    { value.ToString() } -> std::convertible_to<std::string_view>;
};

// std::ostream is only declared here: the type's own operator<< is found by argument-dependent
// look-up either way, and the stream itself is built in FormatArg.cpp.
template <class T>
concept Streamable = requires(std::ostream& stream, const T& value) {
    stream << value;
};

template <class T>
concept BuiltIn =
    std::is_arithmetic_v<T> || std::is_pointer_v<T> || std::is_null_pointer_v<T> || std::is_array_v<T> ||
    std::is_convertible_v<const T&, std::string_view> || std::is_convertible_v<const T&, std::u8string_view>;

// Enumerations only through a Formatter: printing their number would differ from .NET, which
// prints the member's name.
template <class T>
concept Custom =
    !BuiltIn<T> && !std::same_as<T, DateTime> &&
    (HasFormatter<T> || (!std::is_enum_v<T> && (HasFormatToString<T> || HasToString<T> || Streamable<T>)));

// Integral types that are characters or truth values rather than numbers.
template <class T>
concept Character = std::same_as<T, bool> || std::same_as<T, char> || std::same_as<T, wchar_t> ||
    std::same_as<T, char8_t> || std::same_as<T, char16_t> || std::same_as<T, char32_t>;

void AppendStreamed(std::string& out, const void* object, void (*write)(std::ostream&, const void*));

}  // namespace FormatDetail

/// One argument of a composite format, erased to what the formatter needs. Like std::string_view
/// it refers to strings, date-times and custom objects rather than copying them, so the values
/// must outlive the format call; an argument list built in the call itself is always safe:
///     Format("{0} has {1:N0} coins", name, coins);
///     AppendFormat(out, "{0}", {FormatArg(name)});
class FormatArg {
public:
    enum class Kind : std::uint8_t {
        None,       ///< formats as nothing, like a null reference
        Boolean,    ///< "True" / "False"
        Byte,       ///< a char: one UTF-8 unit, written as it is
        CodePoint,  ///< char16_t, char32_t, wchar_t: written as UTF-8
        Signed,
        Unsigned,
        Single,
        Double,
        String,
        DateTime,
        Custom,
    };

    constexpr FormatArg() noexcept : kind_(Kind::None), none_() {}
    constexpr FormatArg(std::nullptr_t) noexcept : FormatArg() {}
    constexpr FormatArg(bool value) noexcept : kind_(Kind::Boolean), boolean_(value) {}
    constexpr FormatArg(char value) noexcept : kind_(Kind::Byte), byte_(value) {}
    constexpr FormatArg(char8_t value) noexcept : kind_(Kind::Byte), byte_(static_cast<char>(value)) {}
    constexpr FormatArg(char16_t value) noexcept : kind_(Kind::CodePoint), codePoint_(value) {}
    constexpr FormatArg(char32_t value) noexcept : kind_(Kind::CodePoint), codePoint_(value) {}
    constexpr FormatArg(wchar_t value) noexcept
        : kind_(Kind::CodePoint), codePoint_(static_cast<char32_t>(value)) {}

    template <std::integral T>
    requires(!FormatDetail::Character<T>) constexpr FormatArg(T value) noexcept
        : kind_(std::is_signed_v<T> ? Kind::Signed : Kind::Unsigned),
          size_(static_cast<std::uint8_t>(sizeof(T))) {
        if constexpr (std::is_signed_v<T>) {
            signed_ = value;
        } else {
            unsigned_ = value;
        }
    }

    constexpr FormatArg(float value) noexcept : kind_(Kind::Single), single_(value) {}
    constexpr FormatArg(double value) noexcept : kind_(Kind::Double), double_(value) {}
    constexpr FormatArg(long double value) noexcept
        : kind_(Kind::Double), double_(static_cast<double>(value)) {}

    /// A null pointer formats as nothing.
    FormatArg(const char* text) noexcept {
        if (text == nullptr) {
            kind_ = Kind::None;
        } else {
            SetString(text, std::char_traits<char>::length(text));
        }
    }
    FormatArg(std::string_view text) noexcept { SetString(text.data(), text.size()); }
    FormatArg(const std::string& text) noexcept { SetString(text.data(), text.size()); }
    FormatArg(const char8_t* text) noexcept
        : FormatArg(text == nullptr ? std::u8string_view() : std::u8string_view(text)) {}
    FormatArg(std::u8string_view text) noexcept {
        SetString(reinterpret_cast<const char*>(text.data()), text.size());
    }
    FormatArg(const std::u8string& text) noexcept : FormatArg(std::u8string_view(text)) {}

    FormatArg(const DateTime& value) noexcept : kind_(Kind::DateTime), dateTime_(&value) {}

    template <class T>
    requires FormatDetail::Custom<T> FormatArg(const T& value)
    noexcept : kind_(Kind::Custom), custom_{&value, &AppendCustom<T>} {}

    Kind kind() const { return kind_; }

    /// Appends the argument formatted with `format` (the text after the item's colon); throws
    /// FormatError when the format does not suit the value.
    void AppendTo(std::string& out, std::string_view format) const;

private:
    using AppendFn = void (*)(std::string&, const void*, std::string_view);

    struct StringRef {
        const char* data;
        std::size_t size;
    };
    struct CustomRef {
        const void* object;
        AppendFn append;
    };

    void SetString(const char* data, std::size_t size) noexcept {
        kind_ = Kind::String;
        string_ = {data, size};
    }

    template <class T>
    static void AppendCustom(std::string& out, const void* object, std::string_view format) {
        const T& value = *static_cast<const T*>(object);
        if constexpr (FormatDetail::HasFormatter<T>) {
            Formatter<T>::Append(out, value, format);
        } else if constexpr (FormatDetail::HasFormatToString<T>) {
            out += value.ToString(format);
        } else if constexpr (FormatDetail::HasToString<T>) {
            out += value.ToString();
        } else {
            FormatDetail::AppendStreamed(out, object, [](std::ostream& stream, const void* erased) {
                stream << *static_cast<const T*>(erased);
            });
        }
    }

    Kind kind_;
    std::uint8_t size_ = 0;  // byte width of an integer, for the two's complement of "X"
    union {
        char none_;
        bool boolean_;
        char byte_;
        char32_t codePoint_;
        std::int64_t signed_;
        std::uint64_t unsigned_;
        float single_;
        double double_;
        StringRef string_;
        const DateTime* dateTime_;
        CustomRef custom_;
    };
};

}  // namespace Engine
