// Graph files (data tables, saved records) are read back with KSerialization: any bytes must give
// a graph or one BinaryFormatError, never a crash or an allocation the bytes cannot back; and a
// graph that reads writes back to exactly the bytes it was read from.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "framework/data/KSerialization.h"
#include "platform/math/Color32.h"
#include "platform/math/Vector3.h"
#include "platform/reflect/Reflect.h"

namespace GraphFuzz {

enum class Kind { A, B, C };
BOOST_DESCRIBE_ENUM(Kind, A, B, C)

struct Base {
    virtual ~Base() = default;
    std::int32_t id = 0;
    BOOST_DESCRIBE_CLASS(Base, (), (id), (), ())
};

struct Record : Base {
    float weight = 0;
    std::string name;
    Engine::Vector3 where;
    Engine::Color32 tint;
    Kind kind = Kind::A;
    std::vector<std::int16_t> numbers;
    std::vector<bool> flags;
    std::optional<double> extra;
    std::shared_ptr<Base> next;
    std::unique_ptr<Base> owned;
    BOOST_DESCRIBE_CLASS(Record, (Base),
                         (weight, name, where, tint, kind, numbers, flags, extra, next, owned), (), ())
};

}  // namespace GraphFuzz
ENGINE_REFLECT(GraphFuzz::Kind);
ENGINE_REFLECT(GraphFuzz::Base);
ENGINE_REFLECT(GraphFuzz::Record);

namespace {

using GraphFuzz::Base;
using GraphFuzz::Record;
using Table = std::vector<std::shared_ptr<Base>>;

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "GraphFuzz: %s\n", what);
    std::abort();
}

// Breaks the cycles a stream may build (through shared pointers, also from objects a unique
// pointer owns), so what was read is freed.
void Untangle(std::shared_ptr<Base> object) {
    std::unordered_set<Base*> seen;
    std::vector<std::shared_ptr<Base>> held{object};
    std::vector<Base*> work{object.get()};
    while (!work.empty()) {
        Base* current = work.back();
        work.pop_back();
        if (current == nullptr || !seen.insert(current).second) {
            continue;
        }
        if (auto* record = dynamic_cast<Record*>(current)) {
            work.push_back(record->next.get());
            work.push_back(record->owned.get());
            held.push_back(std::move(record->next));
            record->next.reset();
        }
    }
}

template <class T>
void RoundTrip(std::span<const std::uint8_t> bytes) {
    Engine::BinaryReader reader(bytes);
    T graph{};
    try {
        graph = Oskel::KSerialization::Deserialize<T>(reader);
    } catch (const Engine::BinaryFormatError&) {
        return;
    }
    // "No root at all" (an empty root name and table) reads as a null pointer too, which writes
    // back as a pointer-typed root: the one graph with two spellings.
    constexpr std::size_t kNoRootSize = 8;
    if (reader.Position() == kNoRootSize && bytes[6] == 0 && bytes[7] == 0) {
        return;
    }
    Engine::BinaryWriter writer;
    Oskel::KSerialization::Serialize(writer, Engine::ValueRef(graph));
    const auto& written = writer.Bytes();
    if (written.size() != reader.Position() || !std::equal(written.begin(), written.end(), bytes.begin())) {
        Fail("a graph that reads does not write back to its bytes");
    }
    if constexpr (std::is_same_v<T, Table>) {
        for (const auto& object : graph) {
            Untangle(object);
        }
    } else {
        Untangle(graph);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::span<const std::uint8_t> bytes(data + 1, size - 1);
    switch (data[0] % 3) {
        case 0:
            RoundTrip<std::shared_ptr<Base>>(bytes);
            break;
        case 1:
            RoundTrip<Table>(bytes);
            break;
        default: {
            // Whatever root the stream names, as Deserialize without a type reads it.
            Engine::BinaryReader reader(bytes);
            try {
                Engine::Value root = Oskel::KSerialization::Deserialize(reader);
                if (auto* pointer = root.TryAs<std::shared_ptr<Base>>()) {
                    Untangle(*pointer);
                } else if (auto* record = root.TryAs<std::shared_ptr<Record>>()) {
                    Untangle(*record);
                } else if (auto* table = root.TryAs<Table>()) {
                    for (const auto& object : *table) {
                        Untangle(object);
                    }
                }
            } catch (const Engine::BinaryFormatError&) {
            }
            break;
        }
    }
    return 0;
}
