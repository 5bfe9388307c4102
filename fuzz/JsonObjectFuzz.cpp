// Records read from JSON (server answers, saved settings) go through JsonObjectSerializer: any text
// must read or be refused with one line, never throw; what reads writes out to JSON that reads back
// to the same record.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/JsonObjectSerializer.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/reflect/Reflect.h"

namespace JsonObjectFuzz {

// Takes one input through a read, write, read, write cycle and compares the two written forms.
// Entry and Mood are described for reflection, so the serializer meets numbers of several widths,
// an enum, engine structs, containers, an optional and a nested record. The comparison is made on
// JSON values, so Entry needs no equality operator. A broken expectation ends in Fail, whose abort
// makes the fuzzer report the input.
enum class Mood { Calm, Busy };
BOOST_DESCRIBE_ENUM(Mood, Calm, Busy)

struct Entry {
    std::int32_t count = 0;
    // Holds 0 to 255, so a number such as 300 fits count but not this field.
    std::uint8_t small = 0;
    double ratio = 0;
    float weight = 0;
    bool on = false;
    std::string name;
    Mood mood = Mood::Calm;
    Engine::Vector3 where;
    Engine::Quaternion turn;
    std::vector<std::int64_t> list;
    std::map<std::string, float> scores;
    std::map<int, std::string> byNumber;
    std::optional<std::string> note;
    // Makes the record recursive: the input decides how deeply entries nest.
    std::shared_ptr<Entry> child;
};
// Reflection sees the members named here, so a field added to Entry must be added to this list
// too, or the round trip does not exercise it.
BOOST_DESCRIBE_STRUCT(Entry, (),
                      (count, small, ratio, weight, on, name, mood, where, turn, list, scores, byNumber, note,
                       child))

}  // namespace JsonObjectFuzz
ENGINE_REFLECT(JsonObjectFuzz::Mood);
ENGINE_REFLECT(JsonObjectFuzz::Entry);

namespace {

[[noreturn]] void Fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "JsonObjectFuzz: %s\n%s\n", what, detail.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using JsonObjectFuzz::Entry;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const std::optional<Entry> entry = Engine::JsonObjectSerializer::FromJsonText<Entry>(text, &error);
    if (!entry) {
        // A refusal ends the run normally once its message is non-empty and holds no CR or LF.
        if (error.empty() || error.find_first_of("\r\n") != std::string::npos) {
            Fail("a refusal must be one line", error);
        }
        return 0;
    }
    const Engine::Json written = Engine::JsonObjectSerializer::ToJson(Engine::ValueRef(*entry));
    std::string again;
    const std::optional<Entry> reread = Engine::JsonObjectSerializer::FromJson<Entry>(written, &again);
    if (!reread) {
        Fail("what was written does not read back", written.dump() + "\n" + again);
    }
    const Engine::Json rewritten = Engine::JsonObjectSerializer::ToJson(Engine::ValueRef(*reread));
    if (rewritten != written) {
        Fail("a record reads back as another record", written.dump() + "\n----\n" + rewritten.dump());
    }
    return 0;
}
