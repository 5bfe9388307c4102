#pragma once

#include <array>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/text/FormatArg.h"
#include "platform/text/FormatError.h"

/// Composite formatting with the semantics of .NET's String.Format under the invariant culture:
/// "{index[,alignment][:format]}" items, "{{" and "}}" for literal braces, numeric formats ("0.0",
/// "#,##0", "N2", "X8", ...) and date-time formats ("yyyy-MM-dd HH:mm"). A malformed format or an
/// item without an argument throws FormatError.
///
/// Hand-written on purpose: std::format and {fmt} use a different item syntax and different
/// number formats, and the game's texts and logs are written against these.
namespace Engine {

/// Appends the formatted text to `out`; the arguments are taken from the span by index.
void AppendFormat(std::string& out, std::string_view format, std::span<const FormatArg> args);

inline void AppendFormat(std::string& out, std::string_view format, std::initializer_list<FormatArg> args) {
    AppendFormat(out, format, std::span<const FormatArg>(args.begin(), args.size()));
}

/// For callers that hold an argument array (an empty one is fine: the format is still checked and
/// its "{{" / "}}" unescaped).
inline std::string Format(std::string_view format, std::span<const FormatArg> args) {
    std::string out;
    AppendFormat(out, format, args);
    return out;
}

inline std::string Format(std::string_view format, std::initializer_list<FormatArg> args) {
    return Format(format, std::span<const FormatArg>(args.begin(), args.size()));
}

/// Format("{0:0}:{1:00}", minutes, seconds) — each argument becomes a FormatArg.
template <class... Args>
requires(!(sizeof...(Args) == 1 && (std::is_convertible_v<const Args&, std::span<const FormatArg>> &&
                                    ...))) std::string Format(std::string_view format, const Args&... args) {
    const std::array<FormatArg, sizeof...(Args)> erased{FormatArg(args)...};
    std::string out;
    AppendFormat(out, format, std::span<const FormatArg>(erased));
    return out;
}

}  // namespace Engine
