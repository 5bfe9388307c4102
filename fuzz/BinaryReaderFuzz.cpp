// Saved records and network payloads are read with BinaryReader: damaged bytes must end in
// BinaryFormatError, never a read past the end or an allocation the stream cannot back.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "platform/io/BinaryReader.h"
#include "platform/io/BinaryWriter.h"

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "BinaryReaderFuzz: %s\n", what);
    std::abort();
}

// Re-encodes what was read, so that the values can be checked against the bytes they came from.
void ReadOne(Engine::BinaryReader& reader, Engine::BinaryWriter& writer, std::span<const std::uint8_t> stream,
             std::uint8_t op) {
    switch (op % 14) {
        case 0: {
            // Any non-zero byte reads as true; write back the byte itself so the bytes still compare.
            const std::uint8_t raw = reader.Remaining() > 0 ? stream[reader.Position()] : 0;
            const bool value = reader.ReadBoolean();
            if (value != (raw != 0)) {
                Fail("a boolean read differently from its byte");
            }
            writer.Write(raw);
            break;
        }
        case 1:
            writer.Write(reader.ReadByte());
            break;
        case 2:
            writer.Write(reader.ReadSByte());
            break;
        case 3:
            writer.Write(reader.ReadInt16());
            break;
        case 4:
            writer.Write(reader.ReadUInt16());
            break;
        case 5:
            writer.Write(reader.ReadInt32());
            break;
        case 6:
            writer.Write(reader.ReadUInt32());
            break;
        case 7:
            writer.Write(reader.ReadInt64());
            break;
        case 8:
            writer.Write(reader.ReadUInt64());
            break;
        case 9:
            writer.Write(reader.ReadSingle());
            break;
        case 10:
            writer.Write(reader.ReadDouble());
            break;
        case 11:
            writer.Write(std::string_view(reader.ReadString()));
            break;
        case 12:
            writer.Write7BitEncodedInt(reader.Read7BitEncodedInt());
            break;
        default: {
            // A count taken from the stream itself, as a record's length field would be.
            const std::uint32_t count = reader.ReadUInt32();
            const std::vector<std::uint8_t> block = reader.ReadBytes(count);
            writer.Write(count);
            writer.WriteBytes(block);
            break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Even bytes choose what to read, odd ones are the stream: two readers over one input.
    const std::span<const std::uint8_t> bytes(data, size);
    if (bytes.empty()) {
        return 0;
    }
    const std::size_t opCount = bytes[0];
    const std::span<const std::uint8_t> ops = bytes.subspan(1, std::min(opCount, bytes.size() - 1));
    const std::span<const std::uint8_t> stream = bytes.subspan(1 + ops.size());

    Engine::BinaryReader reader(stream);
    Engine::BinaryWriter writer;
    std::size_t consumed = 0;
    for (const std::uint8_t op : ops) {
        try {
            ReadOne(reader, writer, stream, op);
        } catch (const Engine::BinaryFormatError&) {
            if (reader.Position() > stream.size()) {
                Fail("a refused read left the position past the end");
            }
            break;
        }
        if (reader.Position() < consumed || reader.Position() > stream.size()) {
            Fail("the position left the stream");
        }
        consumed = reader.Position();
        if (reader.Remaining() != stream.size() - consumed) {
            Fail("Remaining does not match the position");
        }
    }
    // Everything read up to the first refusal writes back to the bytes it was read from. Lengths
    // written longer than needed (which the writer never produces) only shrink on the way back,
    // so equal sizes mean there were none.
    const auto& written = writer.Bytes();
    if (written.size() == consumed && !std::equal(written.begin(), written.end(), stream.begin())) {
        Fail("values read do not write back to their bytes");
    }
    return 0;
}
