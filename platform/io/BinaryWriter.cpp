/*
 * Appends encoded values to one growing byte vector, with no mark of type or boundary between
 * them, so a reader has to know the sequence. Multi-byte numbers go through WriteLittleEndian as
 * unsigned bit patterns, and strings put a variable-length byte count in front of their bytes.
 */
#include "platform/io/BinaryWriter.h"

#include <bit>

namespace Engine {

void BinaryWriter::WriteLittleEndian(std::uint64_t value, std::size_t byteCount) {
    for (std::size_t i = 0; i < byteCount; ++i) {
        // The cast keeps the low eight bits of the shifted value, so 0x1234 in two bytes is
        // written as 34 12 (hex).
        bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

void BinaryWriter::Write(bool value) {
    bytes_.push_back(value ? 1 : 0);
}
void BinaryWriter::Write(std::uint8_t value) {
    bytes_.push_back(value);
}
void BinaryWriter::Write(std::int8_t value) {
    bytes_.push_back(static_cast<std::uint8_t>(value));
}
void BinaryWriter::Write(std::int16_t value) {
    // Going through the unsigned type of the same width keeps the two's complement bits: -2 is
    // written as FE FF (hex).
    WriteLittleEndian(static_cast<std::uint16_t>(value), 2);
}
void BinaryWriter::Write(std::uint16_t value) {
    WriteLittleEndian(value, 2);
}
void BinaryWriter::Write(std::int32_t value) {
    WriteLittleEndian(static_cast<std::uint32_t>(value), 4);
}
void BinaryWriter::Write(std::uint32_t value) {
    WriteLittleEndian(value, 4);
}
void BinaryWriter::Write(std::int64_t value) {
    WriteLittleEndian(static_cast<std::uint64_t>(value), 8);
}
void BinaryWriter::Write(std::uint64_t value) {
    WriteLittleEndian(value, 8);
}
void BinaryWriter::Write(float value) {
    WriteLittleEndian(std::bit_cast<std::uint32_t>(value), 4);
}
void BinaryWriter::Write(double value) {
    WriteLittleEndian(std::bit_cast<std::uint64_t>(value), 8);
}

void BinaryWriter::Write7BitEncodedInt(std::uint32_t value) {
    while (value >= 0x80) {
        // The cast drops everything above eight bits, so no mask is needed. For 300 (0x12C) this
        // writes AC, and the remaining 2 follows as the last byte; a value below 0x80, zero
        // included, takes one byte.
        bytes_.push_back(static_cast<std::uint8_t>(value | 0x80));
        value >>= 7;
    }
    bytes_.push_back(static_cast<std::uint8_t>(value));
}

void BinaryWriter::Write(std::string_view value) {
    // An empty string is written as a single zero byte, its length.
    Write7BitEncodedInt(static_cast<std::uint32_t>(value.size()));
    bytes_.insert(bytes_.end(), value.begin(), value.end());
}

void BinaryWriter::WriteBytes(std::span<const std::uint8_t> bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

}  // namespace Engine
