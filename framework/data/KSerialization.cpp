/*
 * Turns object graphs into bytes and back through one shared binary formatter, over either the
 * engine's own reader and writer or standard streams. Writing and reading go through the same
 * formatter, so the surrogates registered for the vector, quaternion and colour types apply in
 * both directions. The stream forms hold the whole data in memory: output is built completely
 * before the stream is touched, and input is drained before decoding and then rewound to the end
 * of the graph.
 */
#include "framework/data/KSerialization.h"

#include <iterator>
#include <vector>

#include "framework/data/ByteColorSerializationSurrogate.h"
#include "framework/data/ColorSerializationSurrogate.h"
#include "framework/data/QuaternionSerializationSurrogate.h"
#include "framework/data/Vec2SerializationSurrogate.h"
#include "framework/data/Vec3SerializationSurrogate.h"

namespace Oskel {

std::shared_ptr<Engine::BinaryFormatter> KSerialization::MakeBinaryFormatter() {
    // Data already written depends on this set: a surrogate changed or dropped here affects how
    // existing bytes are read back.
    auto selector = std::make_shared<Engine::SurrogateSelector>();
    selector->AddSurrogate(Engine::TypeOf<Engine::Vector2>(), std::make_shared<Vec2SerializationSurrogate>());
    selector->AddSurrogate(Engine::TypeOf<Engine::Vector3>(), std::make_shared<Vec3SerializationSurrogate>());
    selector->AddSurrogate(Engine::TypeOf<Engine::Quaternion>(),
                           std::make_shared<QuaternionSerializationSurrogate>());
    selector->AddSurrogate(Engine::TypeOf<Engine::Color>(), std::make_shared<ColorSerializationSurrogate>());
    selector->AddSurrogate(Engine::TypeOf<Engine::Color32>(),
                           std::make_shared<ByteColorSerializationSurrogate>());
    return std::make_shared<Engine::BinaryFormatter>(std::move(selector));
}

const Engine::BinaryFormatter& KSerialization::GetBinaryFormatter() {
    // Made once, thread-safely, and never changed after.
    static const std::shared_ptr<Engine::BinaryFormatter> s_binary_formatter = MakeBinaryFormatter();
    return *s_binary_formatter;
}

void KSerialization::Serialize(Engine::BinaryWriter& writer, const Engine::ValueRef& graph) {
    GetBinaryFormatter().Serialize(writer, graph);
}

void KSerialization::Serialize(std::ostream& serializationStream, const Engine::ValueRef& graph) {
    // If the formatter throws, nothing has reached the caller's stream yet.
    Engine::BinaryWriter writer;
    Serialize(writer, graph);
    const auto& bytes = writer.Bytes();
    serializationStream.write(reinterpret_cast<const char*>(bytes.data()),
                              static_cast<std::streamsize>(bytes.size()));
    // A standard stream by default records a failed write only in its state, so it is turned into
    // an exception here.
    if (!serializationStream) {
        throw std::ios_base::failure("KSerialization: the stream refused the graph's bytes");
    }
}

Engine::Value KSerialization::Deserialize(Engine::BinaryReader& reader) {
    return GetBinaryFormatter().Deserialize(reader);
}

Engine::Value KSerialization::Deserialize(std::istream& serializationStream) {
    return DeserializeFromStream(serializationStream, nullptr);
}

Engine::Value KSerialization::DeserializeFromStream(std::istream& stream, const Engine::TypeInfo* root) {
    // Taken before the read below moves the position; -1 means the stream cannot tell it, and it
    // then stays drained.
    const std::istream::pos_type start = stream.tellg();
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(stream)),
                                          std::istreambuf_iterator<char>());
    Engine::BinaryReader reader(bytes);
    Engine::Value graph = root != nullptr ? GetBinaryFormatter().Deserialize(reader, *root)
                                          : GetBinaryFormatter().Deserialize(reader);
    // What follows the graph stays for the caller to read.
    if (start != std::istream::pos_type(-1)) {
        stream.clear();
        // With a start of 100 and a graph using 40 of the 60 bytes read, the stream ends up at
        // 140. An exception from decoding skips this step.
        stream.seekg(start + static_cast<std::streamoff>(reader.Position()));
    }
    return graph;
}

}  // namespace Oskel
