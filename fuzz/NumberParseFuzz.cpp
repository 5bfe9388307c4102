// Numbers typed by players and read from files: every parse function takes any bytes, and the
// narrower and wider integer readers must agree with each other.
#include <cinttypes>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "platform/text/NumberParse.h"

namespace {

[[noreturn]] void Fail(const char* what, std::string_view input) {
    std::fprintf(stderr, "NumberParseFuzz: %s\ninput: %.*s\n", what, static_cast<int>(input.size()),
                 input.data());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const auto i32 = Engine::ParseInt(text);
    const auto i64 = Engine::ParseInt64(text);
    const auto u32 = Engine::ParseUInt(text);
    const auto u64 = Engine::ParseUInt64(text);
    const auto f64 = Engine::ParseDouble(text);
    const auto f32 = Engine::ParseFloat(text);
    (void)Engine::ParseBool(text);

    // The same digits read by a wider type give the same number; a narrower type reads it exactly
    // when it fits.
    if (i32 && (!i64 || *i64 != *i32)) {
        Fail("ParseInt accepted what ParseInt64 reads differently", text);
    }
    if (i64 && *i64 >= std::numeric_limits<std::int32_t>::min() &&
        *i64 <= std::numeric_limits<std::int32_t>::max() && !i32) {
        Fail("ParseInt refused a value in its range", text);
    }
    if (u32 && (!u64 || *u64 != *u32)) {
        Fail("ParseUInt accepted what ParseUInt64 reads differently", text);
    }
    if (u64 && *u64 <= std::numeric_limits<std::uint32_t>::max() && !u32) {
        Fail("ParseUInt refused a value in its range", text);
    }
    if (i64 && *i64 > 0 && (!u64 || *u64 != static_cast<std::uint64_t>(*i64))) {
        Fail("a positive integer reads differently signed and unsigned", text);
    }
    if (i64 && (!f64 || *f64 != static_cast<double>(*i64))) {
        // Every integer text is a floating-point text too, rounded correctly.
        Fail("an integer text is not read as the same double", text);
    }

    // A double written with enough digits reads back to itself.
    if (f64 && std::isfinite(*f64)) {
        char buffer[64];
        const int length = std::snprintf(buffer, sizeof buffer, "%.17g", *f64);
        const auto again = Engine::ParseDouble(std::string_view(buffer, static_cast<std::size_t>(length)));
        if (!again || *again != *f64 || std::signbit(*again) != std::signbit(*f64)) {
            Fail("a double does not survive printing and reading back", text);
        }
    }
    if (f32 && std::isfinite(*f32)) {
        char buffer[64];
        const int length = std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(*f32));
        const auto again = Engine::ParseFloat(std::string_view(buffer, static_cast<std::size_t>(length)));
        if (!again || *again != *f32) {
            Fail("a float does not survive printing and reading back", text);
        }
    }
    return 0;
}
