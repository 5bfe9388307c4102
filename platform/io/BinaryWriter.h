#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace Engine {

/// Writes primitive values into a growing byte buffer, little-endian whatever the host, and strings
/// as a 7-bit-encoded byte length followed by their UTF-8 bytes: the layout BinaryReader reads back,
/// and the one hand-written record formats expect.
class BinaryWriter {
public:
    void Write(bool value);
    void Write(std::uint8_t value);
    void Write(std::int8_t value);
    void Write(std::int16_t value);
    void Write(std::uint16_t value);
    void Write(std::int32_t value);
    void Write(std::uint32_t value);
    void Write(std::int64_t value);
    void Write(std::uint64_t value);
    void Write(float value);
    void Write(double value);
    /// The length in bytes, 7 bits a byte with the high bit set on all but the last, then the bytes.
    void Write(std::string_view value);
    /// Without this overload a string literal would pick the bool one.
    void Write(const char* value) { Write(std::string_view(value)); }
    /// Raw bytes, no length in front.
    void WriteBytes(std::span<const std::uint8_t> bytes);
    /// An unsigned number in the 7-bit encoding strings use for their length.
    void Write7BitEncodedInt(std::uint32_t value);

    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
    std::size_t Size() const { return bytes_.size(); }

private:
    void WriteLittleEndian(std::uint64_t value, std::size_t byteCount);

    std::vector<std::uint8_t> bytes_;
};

}  // namespace Engine
