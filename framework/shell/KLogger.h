#pragma once

#include <concepts>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "framework/shell/eLogColor.h"
#include "platform/text/Format.h"

namespace Oskel {

/// Every log line of the system. Each text is run through the composite formatter with its
/// arguments (none is common), so a literal brace must be doubled; a malformed format throws
/// Engine::FormatError to the caller. Lines go to the engine's log console at three levels.
class KLogger {
public:
    using Args = std::span<const Engine::FormatArg>;

    static void Write(std::string_view log, Args args = {});
    static void WriteFormat(std::string_view log, Args args = {}) { Write(log, args); }
    static void WriteWarning(std::string_view log, Args args = {});
    static void WriteError(std::string_view log, Args args = {});
    /// The opening tag of `col`, then `log`, then "</color>", formatted with `args`, as information.
    /// WHITE and values outside the enumeration have no tag: the text is written untagged.
    static void ColorWrite(eLogColor col, std::string_view log, Args args = {});

    /// Conditional forms: they write only when `flag` is true. The flag must be a real bool, so a
    /// text argument can never be taken for it.
    template <std::same_as<bool> Flag>
    static void Write(Flag flag, std::string_view log, Args args = {}) {
        if (flag) {
            Write(log, args);
        }
    }
    template <std::same_as<bool> Flag>
    static void WriteWarning(Flag flag, std::string_view log, Args args = {}) {
        if (flag) {
            WriteWarning(log, args);
        }
    }
    template <std::same_as<bool> Flag>
    static void WriteError(Flag flag, std::string_view log, Args args = {}) {
        if (flag) {
            WriteError(log, args);
        }
    }

    // Brace-list forms, for call sites with arguments: KLogger::Write("x={0}", {5}).
    static void Write(std::string_view log, std::initializer_list<Engine::FormatArg> args) {
        Write(log, Span(args));
    }
    static void WriteFormat(std::string_view log, std::initializer_list<Engine::FormatArg> args) {
        Write(log, Span(args));
    }
    template <std::same_as<bool> Flag>
    static void Write(Flag flag, std::string_view log, std::initializer_list<Engine::FormatArg> args) {
        Write(flag, log, Span(args));
    }
    template <std::same_as<bool> Flag>
    static void WriteWarning(Flag flag, std::string_view log, std::initializer_list<Engine::FormatArg> args) {
        WriteWarning(flag, log, Span(args));
    }
    template <std::same_as<bool> Flag>
    static void WriteError(Flag flag, std::string_view log, std::initializer_list<Engine::FormatArg> args) {
        WriteError(flag, log, Span(args));
    }
    static void WriteWarning(std::string_view log, std::initializer_list<Engine::FormatArg> args) {
        WriteWarning(log, Span(args));
    }
    static void WriteError(std::string_view log, std::initializer_list<Engine::FormatArg> args) {
        WriteError(log, Span(args));
    }
    static void ColorWrite(eLogColor col, std::string_view log,
                           std::initializer_list<Engine::FormatArg> args) {
        ColorWrite(col, log, Span(args));
    }

    /// The opening tag of a colour ("<color=cyan>"), or "" for WHITE and unknown values.
    static std::string_view OpeningTag(eLogColor col);

private:
    static Args Span(std::initializer_list<Engine::FormatArg> args) {
        return Args(args.begin(), args.size());
    }
};

}  // namespace Oskel
