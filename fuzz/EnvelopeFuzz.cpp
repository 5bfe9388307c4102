// A web API answer's body comes from outside. Both envelope readers take any text: the plain one
// throws nothing but its envelope error, the generic one never throws, and for a body both
// accept they agree on the result text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/network/KWebBase.h"
#include "platform/reflect/Reflect.h"

namespace EnvelopeFuzzing {

struct Payload {
    int a = 0;
    std::string b;
    std::vector<double> c;
    std::map<std::string, int> d;
};
BOOST_DESCRIBE_STRUCT(Payload, (), (a, b, c, d))

}  // namespace EnvelopeFuzzing
ENGINE_REFLECT(EnvelopeFuzzing::Payload);

namespace {

[[noreturn]] void Fail(const char* what, std::string_view detail) {
    std::fprintf(stderr, "EnvelopeFuzz: %s\n%.*s\n", what, static_cast<int>(detail.size()), detail.data());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using Oskel::Network::KWebBase;
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    std::optional<std::optional<std::string>> plain;
    try {
        plain = KWebBase::ParseWebResponse(body);
    } catch (const Oskel::Network::KWebResponseError&) {
    } catch (const std::exception& error) {
        Fail(error.what(), body);
    }
    std::pair<std::optional<std::string>, EnvelopeFuzzing::Payload> generic;
    try {
        generic = KWebBase::ParseWebResponse<EnvelopeFuzzing::Payload>(body);
    } catch (const std::exception& error) {
        Fail("the generic reader threw", error.what());
    }
    if (!plain && (!generic.first || generic.first->empty()))
        Fail("a refused body gave no error message", body);
    if (plain && generic.first != *plain) {
        // Only a payload that does not read into the record puts an error in place of the text.
        const std::optional<Engine::Json> json = Engine::JsonDocument::Parse(body);
        if (!json || json->size() < 2 || !generic.first || generic.first->empty())
            Fail("the readers disagree on the result text", body);
    }
    return 0;
}
