// Composite formats come from translation tables and content files: a malformed one must end in
// FormatError and nothing else (any other exception, a crash or a sanitizer report is a bug).
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <span>
#include <string>
#include <string_view>

#include "platform/text/DateTime.h"
#include "platform/text/Format.h"
#include "platform/text/FormatError.h"

namespace {

[[noreturn]] void Fail(const char* what, std::string_view input) {
    std::fprintf(stderr, "FormatFuzz: %s\nformat: %.*s\n", what, static_cast<int>(input.size()),
                 input.data());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view format(reinterpret_cast<const char*>(data), size);

    const std::string text = "Pennyroad";
    const Engine::DateTime date(2024, 2, 29, 13, 5, 9, 123);
    // One argument of every kind the formatter distinguishes, extremes included.
    const std::array<Engine::FormatArg, 16> args{
        Engine::FormatArg(42),
        Engine::FormatArg(-7),
        Engine::FormatArg(std::numeric_limits<std::int64_t>::min()),
        Engine::FormatArg(std::numeric_limits<std::uint64_t>::max()),
        Engine::FormatArg(3.14159265358979),
        Engine::FormatArg(-0.0),
        Engine::FormatArg(std::numeric_limits<double>::quiet_NaN()),
        Engine::FormatArg(-std::numeric_limits<double>::infinity()),
        Engine::FormatArg(1.0e30f),
        Engine::FormatArg(std::numeric_limits<double>::denorm_min()),
        Engine::FormatArg(text),
        Engine::FormatArg(true),
        Engine::FormatArg('x'),
        Engine::FormatArg(U'\U0001F600'),
        Engine::FormatArg(date),
        Engine::FormatArg(nullptr),
    };

    std::string first;
    try {
        first = Engine::Format(format, std::span<const Engine::FormatArg>(args));
    } catch (const Engine::FormatError& error) {
        if (std::string_view(error.what()).empty()) {
            Fail("a FormatError without a message", format);
        }
        return 0;
    }
    // Formatting has no hidden state: the same format gives the same text.
    if (Engine::Format(format, std::span<const Engine::FormatArg>(args)) != first) {
        Fail("the same format formatted twice differs", format);
    }
    if (format.find_first_of("{}") == std::string_view::npos && first != format) {
        Fail("a format without items was changed", format);
    }
    // With no arguments the format is still checked; an accepted one has no items, only braces.
    try {
        (void)Engine::Format(format, std::span<const Engine::FormatArg>());
    } catch (const Engine::FormatError&) {
    }
    return 0;
}
