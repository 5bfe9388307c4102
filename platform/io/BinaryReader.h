#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace Engine {

/// Raised when a binary stream ends before a value is complete or holds a malformed length.
class BinaryFormatError : public std::runtime_error {
public:
    explicit BinaryFormatError(const std::string& message) : std::runtime_error(message) {}
};

/// Reads what BinaryWriter writes: little-endian primitives and 7-bit length-prefixed UTF-8
/// strings, from a byte span it does not own (the span must outlive the reader). A truncated or
/// damaged stream raises BinaryFormatError, never reads past the end.
class BinaryReader {
public:
    explicit BinaryReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool ReadBoolean();
    std::uint8_t ReadByte();
    std::int8_t ReadSByte();
    std::int16_t ReadInt16();
    std::uint16_t ReadUInt16();
    std::int32_t ReadInt32();
    std::uint32_t ReadUInt32();
    std::int64_t ReadInt64();
    std::uint64_t ReadUInt64();
    float ReadSingle();
    double ReadDouble();
    std::string ReadString();
    std::vector<std::uint8_t> ReadBytes(std::size_t count);
    /// The next `count` bytes in place, without a copy: valid as long as the span read from.
    std::span<const std::uint8_t> ReadSpan(std::size_t count);
    /// A length in the 7-bit encoding: at most five bytes, fitting 32 bits.
    std::uint32_t Read7BitEncodedInt();

    std::size_t Position() const { return position_; }
    std::size_t Remaining() const { return bytes_.size() - position_; }
    /// The bytes not read yet, to look ahead without reading; Skip then passes over those used.
    std::span<const std::uint8_t> Unread() const { return bytes_.subspan(position_); }
    void Skip(std::size_t count) {
        if (count > Remaining()) {
            Require(count, "a byte block");
        }
        position_ += count;
    }

private:
    std::uint64_t ReadLittleEndian(std::size_t byteCount, const char* what);
    void Require(std::size_t byteCount, const char* what) const;

    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
};

}  // namespace Engine
