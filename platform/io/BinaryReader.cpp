/*
 * Decodes binary values from a borrowed byte span by moving one cursor, position_, forward. The
 * integer, boolean and floating-point readers go through ReadLittleEndian, while strings and byte
 * blocks check their length with Require and take the bytes directly. Require runs before the
 * bytes are touched and before the cursor moves, so a value that does not fit leaves the cursor at
 * its first byte. The caller must read values in the order they were written, since nothing in the
 * stream is checked for type.
 */
#include "platform/io/BinaryReader.h"

#include <bit>

namespace Engine {

// Compares with what is left instead of adding to position_, so a huge byteCount from a damaged
// length cannot wrap around and pass. `what` only names the value in the message.
void BinaryReader::Require(std::size_t byteCount, const char* what) const {
    if (byteCount > Remaining()) {
        throw BinaryFormatError("BinaryReader: the stream ends at byte " + std::to_string(bytes_.size()) +
                                " inside " + what + " (needs " + std::to_string(byteCount) +
                                " bytes at byte " + std::to_string(position_) + ")");
    }
}

// Builds the value from shifts, so the result does not depend on the host's byte order: bytes 34
// 12 (hex) give 0x34 | 0x12 << 8 = 0x1234. byteCount must not exceed 8, the width of the result.
std::uint64_t BinaryReader::ReadLittleEndian(std::size_t byteCount, const char* what) {
    Require(byteCount, what);
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < byteCount; ++i) {
        value |= static_cast<std::uint64_t>(bytes_[position_ + i]) << (8 * i);
    }
    position_ += byteCount;
    return value;
}

bool BinaryReader::ReadBoolean() {
    return ReadLittleEndian(1, "a boolean") != 0;
}
std::uint8_t BinaryReader::ReadByte() {
    return static_cast<std::uint8_t>(ReadLittleEndian(1, "a byte"));
}
std::int8_t BinaryReader::ReadSByte() {
    // The narrowing cast restores the sign: byte 0xFF becomes -1. The wider signed readers work
    // the same way.
    return static_cast<std::int8_t>(ReadLittleEndian(1, "a byte"));
}
std::int16_t BinaryReader::ReadInt16() {
    return static_cast<std::int16_t>(ReadLittleEndian(2, "a 16-bit integer"));
}
std::uint16_t BinaryReader::ReadUInt16() {
    return static_cast<std::uint16_t>(ReadLittleEndian(2, "a 16-bit integer"));
}
std::int32_t BinaryReader::ReadInt32() {
    return static_cast<std::int32_t>(ReadLittleEndian(4, "a 32-bit integer"));
}
std::uint32_t BinaryReader::ReadUInt32() {
    return static_cast<std::uint32_t>(ReadLittleEndian(4, "a 32-bit integer"));
}
std::int64_t BinaryReader::ReadInt64() {
    return static_cast<std::int64_t>(ReadLittleEndian(8, "a 64-bit integer"));
}
std::uint64_t BinaryReader::ReadUInt64() {
    return ReadLittleEndian(8, "a 64-bit integer");
}
float BinaryReader::ReadSingle() {
    // Reinterprets the bits instead of converting the number, so NaN payloads and negative zero
    // are kept.
    return std::bit_cast<float>(static_cast<std::uint32_t>(ReadLittleEndian(4, "a float")));
}
double BinaryReader::ReadDouble() {
    return std::bit_cast<double>(ReadLittleEndian(8, "a double"));
}

// Each byte gives seven bits, lowest group first, and its high bit says that another follows.
// Bytes AC 02 (hex) give 0x2C | 0x02 << 7 = 44 + 256 = 300.
std::uint32_t BinaryReader::Read7BitEncodedInt() {
    std::uint32_t value = 0;
    // Five bytes carry 35 bits; the fifth may only add the top four of 32, else the length is junk.
    for (int shift = 0; shift < 35; shift += 7) {
        const std::uint8_t byte = static_cast<std::uint8_t>(ReadLittleEndian(1, "a 7-bit encoded length"));
        // A set continuation bit also makes the fifth byte larger than 0x0F, so that byte either
        // ends the number or throws here.
        if (shift == 28 && byte > 0x0F) {
            throw BinaryFormatError("BinaryReader: a 7-bit encoded length at byte " +
                                    std::to_string(position_ - 1) + " does not fit 32 bits");
        }
        value |= static_cast<std::uint32_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0) {
            return value;
        }
    }
    throw BinaryFormatError("BinaryReader: a 7-bit encoded length runs past five bytes");
}

std::string BinaryReader::ReadString() {
    const std::uint32_t length = Read7BitEncodedInt();
    // Checked before the string is built, so a damaged length raises BinaryFormatError instead of
    // causing a large allocation. The bytes are copied as they are, without checking that they are
    // UTF-8.
    Require(length, "a string");
    std::string text(reinterpret_cast<const char*>(bytes_.data() + position_), length);
    position_ += length;
    return text;
}

// Copies the block, so unlike the span from ReadSpan the result does not depend on the source
// bytes staying alive.
std::vector<std::uint8_t> BinaryReader::ReadBytes(std::size_t count) {
    const std::span<const std::uint8_t> block = ReadSpan(count);
    return {block.begin(), block.end()};
}

std::span<const std::uint8_t> BinaryReader::ReadSpan(std::size_t count) {
    Require(count, "a byte block");
    const std::span<const std::uint8_t> block = bytes_.subspan(position_, count);
    position_ += count;
    return block;
}

}  // namespace Engine
