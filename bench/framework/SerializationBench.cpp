// The serializers against the code one would write by hand for the same records: 10,000 records of
// an int, a float, a string and a Vector3, written and read as an object graph (KSerialization),
// field by field (KReflection::WriteAllFields) and as JSON (JsonObjectSerializer), each against a
// hand-written loop over the same fields; and a 64 MiB whole-file replacement against write(2),
// fsync and rename.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "framework/data/KFile.h"
#include "framework/data/KReflection.h"
#include "framework/data/KSerialization.h"
#include "platform/json/JsonObjectSerializer.h"
#include "platform/math/Vector3.h"
#include "platform/reflect/Reflect.h"

#include <benchmark/benchmark.h>

namespace SerializationBench {

// Times the serializers on shared in-memory data, pairing benchmarks that go through reflection
// with a `_Reference` loop that names the fields itself. The describe and reflect macros give the
// library calls the field lists that the hand-written loops spell out. The write cases start from
// an empty writer in every iteration, while the read cases encode once before timing and decode
// the same bytes again and again. The file cases replace one temporary file repeatedly and delete
// it after the loop.
struct Record {
    std::int32_t id = 0;
    float weight = 0;
    std::string name;
    Engine::Vector3 where;
};
// The empty first list means no base classes; the second names the members reflection can see, so
// a field added to the struct must be added here too.
BOOST_DESCRIBE_STRUCT(Record, (), (id, weight, name, where))

}  // namespace SerializationBench
ENGINE_REFLECT(SerializationBench::Record);

namespace {

using SerializationBench::Record;
constexpr int kRecords = 10000;

// Built once, on the first call, and shared by const reference afterwards, so the graph and JSON
// cases work on identical data.
const std::vector<Record>& Records() {
    static const std::vector<Record> records = [] {
        std::vector<Record> made(kRecords);
        for (int i = 0; i < kRecords; ++i) {
            // Record 3, for example, is id 3, weight 1.5, name "record 3" and position (3, 1, -2).
            made[i] = {i, i * 0.5f, "record " + std::to_string(i), {float(i), 1, -2}};
        }
        return made;
    }();
    return records;
}

// The count goes first, seven bits to a byte: 10,000 takes two bytes, 0x90 then 0x4E.
// Graph_Read10000_Reference reads this layout back, so the field order and widths must change in
// both places together.
void HandWrite(Engine::BinaryWriter& writer, const std::vector<Record>& records) {
    writer.Write7BitEncodedInt(static_cast<std::uint32_t>(records.size()));
    for (const Record& record : records) {
        writer.Write(record.id);
        writer.Write(record.weight);
        writer.Write(std::string_view(record.name));
        writer.Write(record.where.x);
        writer.Write(record.where.y);
        writer.Write(record.where.z);
    }
}

void Graph_Write10000(benchmark::State& state) {
    for (auto _ : state) {
        // A new writer in each pass keeps the cost of growing its buffer in the figure.
        Engine::BinaryWriter writer;
        Oskel::KSerialization::Serialize(writer, Engine::ValueRef(Records()));
        benchmark::DoNotOptimize(writer.Bytes().data());
    }
}
BENCHMARK(Graph_Write10000);

void Graph_Write10000_Reference(benchmark::State& state) {
    for (auto _ : state) {
        Engine::BinaryWriter writer;
        HandWrite(writer, Records());
        benchmark::DoNotOptimize(writer.Bytes().data());
    }
}
BENCHMARK(Graph_Write10000_Reference);

// The floor: copying the packed fields, with nothing encoded.
void Graph_Write10000_Floor(benchmark::State& state) {
    // 20 bytes a record are the int, the float and the three floats of the position, 200,000 bytes
    // in all; the names are not counted.
    std::vector<std::uint8_t> packed(kRecords * 20);
    for (auto _ : state) {
        std::vector<std::uint8_t> copy(packed.size());
        std::memcpy(copy.data(), packed.data(), packed.size());
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(Graph_Write10000_Floor);

void Graph_Read10000(benchmark::State& state) {
    Engine::BinaryWriter writer;
    Oskel::KSerialization::Serialize(writer, Engine::ValueRef(Records()));
    for (auto _ : state) {
        // A new reader starts again at the first byte; the encoding above the loop is not timed.
        Engine::BinaryReader reader(writer.Bytes());
        auto records = Oskel::KSerialization::Deserialize<std::vector<Record>>(reader);
        benchmark::DoNotOptimize(records.data());
    }
}
BENCHMARK(Graph_Read10000);

void Graph_Read10000_Reference(benchmark::State& state) {
    Engine::BinaryWriter writer;
    HandWrite(writer, Records());
    for (auto _ : state) {
        Engine::BinaryReader reader(writer.Bytes());
        // The count has to be read before anything else, since it sizes the vector that the loop
        // then fills.
        std::vector<Record> records(reader.Read7BitEncodedInt());
        for (Record& record : records) {
            record.id = reader.ReadInt32();
            record.weight = reader.ReadSingle();
            record.name = reader.ReadString();
            // A braced list is evaluated left to right, so the three reads land in x, y and z in
            // the order they were written.
            record.where = {reader.ReadSingle(), reader.ReadSingle(), reader.ReadSingle()};
        }
        benchmark::DoNotOptimize(records.data());
    }
}
BENCHMARK(Graph_Read10000_Reference);

}  // namespace
namespace SerializationBench {
struct Fields {
    std::int32_t id = 0;
    float weight = 0;
    std::string name;
    double where = 0;
};
BOOST_DESCRIBE_STRUCT(Fields, (), (id, weight, name, where))
}  // namespace SerializationBench
// The anonymous namespace is closed before this type and reopened after it, so that the macro
// stands at global scope.
ENGINE_REFLECT(SerializationBench::Fields);
namespace {

void Fields_Write10000(benchmark::State& state) {
    std::vector<SerializationBench::Fields> records(kRecords, {1, 2, "record", 3});
    for (auto _ : state) {
        Engine::BinaryWriter writer;
        for (const auto& record : records) {
            Oskel::KReflection::WriteAllFields(writer, Engine::ValueRef(record));
        }
        benchmark::DoNotOptimize(writer.Bytes().data());
    }
}
BENCHMARK(Fields_Write10000);

void Fields_Write10000_Reference(benchmark::State& state) {
    std::vector<SerializationBench::Fields> records(kRecords, {1, 2, "record", 3});
    for (auto _ : state) {
        Engine::BinaryWriter writer;
        for (const auto& record : records) {
            writer.Write(record.id);
            // The name goes out before the weight, unlike the order of declaration; no record
            // count is written in either of the Fields cases.
            writer.Write(std::string_view(record.name));
            writer.Write(record.weight);
            writer.Write(record.where);
        }
        benchmark::DoNotOptimize(writer.Bytes().data());
    }
}
BENCHMARK(Fields_Write10000_Reference);

void Json_ToJson10000(benchmark::State& state) {
    for (auto _ : state) {
        std::string text = Engine::JsonObjectSerializer::ToJsonText(Engine::ValueRef(Records()));
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(Json_ToJson10000);

void Json_ToJson10000_Reference(benchmark::State& state) {
    for (auto _ : state) {
        // The whole tree is built before it is dumped, so the figure holds both steps; the
        // position becomes an array of three numbers without keys.
        Engine::Json list = Engine::Json::array();
        for (const Record& record : Records()) {
            list.push_back(Engine::Json{
                {"id", record.id},
                {"weight", record.weight},
                {"name", record.name},
                {"where", Engine::Json::array({record.where.x, record.where.y, record.where.z})}});
        }
        std::string text = list.dump();
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(Json_ToJson10000_Reference);

const std::vector<std::uint8_t>& Big() {
    static const std::vector<std::uint8_t> bytes(64u << 20, 0x5A);
    return bytes;
}

// The process id keeps benchmark processes running at the same time from sharing a file.
std::string BenchFile() {
    return (std::filesystem::temp_directory_path() / ("serialization-bench-" + std::to_string(::getpid())))
        .string();
}

void File_WriteAllBytes64MiB(benchmark::State& state) {
    const std::string path = BenchFile();
    for (auto _ : state) {
        Oskel::KFile::WriteAllBytes(path, Big());
    }
    std::filesystem::remove(path);
}
// Wall-clock time is used because waiting for the disk hardly shows up as CPU time.
BENCHMARK(File_WriteAllBytes64MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

void File_WriteAllBytes64MiB_Reference(benchmark::State& state) {
    const std::string path = BenchFile();
    // The temporary sits beside the target, since rename cannot move a file across filesystems.
    const std::string temporary = path + ".tmp";
    for (auto _ : state) {
        const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        std::size_t done = 0;
        while (done < Big().size()) {
            // write may take fewer bytes than it was offered, so each call continues at `done`:
            // after 40 MiB, the next one offers the remaining 24 MiB.
            const ssize_t written = ::write(descriptor, Big().data() + done, Big().size() - done);
            if (written <= 0) {
                break;
            }
            done += static_cast<std::size_t>(written);
        }
        ::fsync(descriptor);
        ::close(descriptor);
        // Renaming comes after fsync, so the new contents are flushed before they take over the
        // final name, and it replaces the previous iteration's file in one step.
        std::rename(temporary.c_str(), path.c_str());
    }
    std::filesystem::remove(path);
}
BENCHMARK(File_WriteAllBytes64MiB_Reference)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
