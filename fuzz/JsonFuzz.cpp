// JSON text from outside (server answers, files) must parse or be refused, never throw; whatever
// parses must write back to text that parses to the same value.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/json/JsonDocument.h"

namespace {

// Out-of-range numbers read as infinities, which JSON cannot write (they become null): such a
// value cannot survive a round trip, and is not expected to.
bool AllFinite(const Engine::Json& value) {
    if (value.is_number_float()) {
        return std::isfinite(value.get<double>());
    }
    if (value.is_structured()) {
        for (const auto& element : value) {
            if (!AllFinite(element)) {
                return false;
            }
        }
    }
    return true;
}

[[noreturn]] void Fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "JsonFuzz: %s\n%s\n", what, detail.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto value = Engine::JsonDocument::Parse(text, &error);
    if (!value) {
        if (error.empty()) {
            Fail("a refusal without a reason", std::string(text));
        }
        return 0;
    }
    if (!AllFinite(*value)) {
        return 0;
    }
    for (const int indent : {-1, 2}) {
        const std::string written = Engine::JsonDocument::Serialize(*value, indent);
        std::string again;
        const auto reread = Engine::JsonDocument::Parse(written, &again);
        if (!reread) {
            Fail("written text does not parse", written + "\n" + again);
        }
        if (*reread != *value) {
            Fail("written text parses to another value", written);
        }
        if (Engine::JsonDocument::Serialize(*reread, indent) != written) {
            Fail("writing is not stable", written);
        }
    }
    return 0;
}
