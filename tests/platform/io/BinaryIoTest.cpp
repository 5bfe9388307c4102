/*
 * Pins down the bytes that BinaryWriter produces and checks that BinaryReader undoes them. Raw
 * bytes are compared where the layout matters, a mixed sequence of values is read back, and
 * malformed input must end in BinaryFormatError. The stream holds no type tags, so reads have to
 * follow the order and types of the writes.
 */
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/io/BinaryReader.h"
#include "platform/io/BinaryWriter.h"

#include <gtest/gtest.h>

namespace {

using Engine::BinaryFormatError;
using Engine::BinaryReader;
using Engine::BinaryWriter;

TEST(BinaryIoTest, PrimitivesAreLittleEndian) {
    BinaryWriter writer;
    writer.Write(std::int32_t{0x01020304});
    writer.Write(std::int16_t{-2});
    writer.Write(true);
    writer.Write(1.0f);
    // -2 in sixteen bits is 0xFFFE, hence FE FF. The bool takes one byte, and 1.0f is 0x3F800000
    // in IEEE 754, stored as 00 00 80 3F.
    const std::vector<std::uint8_t> expected = {0x04, 0x03, 0x02, 0x01, 0xFE, 0xFF,
                                                0x01, 0x00, 0x00, 0x80, 0x3F};
    EXPECT_EQ(writer.Bytes(), expected);
}

TEST(BinaryIoTest, EverythingWrittenReadsBack) {
    BinaryWriter writer;
    writer.Write(std::numeric_limits<std::int64_t>::min());
    writer.Write(std::numeric_limits<std::uint64_t>::max());
    writer.Write(std::uint16_t{65535});
    writer.Write(std::int8_t{-128});
    writer.Write(-0.125);
    writer.Write(false);
    writer.Write("원");
    writer.Write(std::string(200, 'x'));
    writer.Write("");

    BinaryReader reader(writer.Bytes());
    EXPECT_EQ(reader.ReadInt64(), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(reader.ReadUInt64(), std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(reader.ReadUInt16(), 65535);
    EXPECT_EQ(reader.ReadSByte(), -128);
    EXPECT_EQ(reader.ReadDouble(), -0.125);
    EXPECT_FALSE(reader.ReadBoolean());
    EXPECT_EQ(reader.ReadString(), "원");
    EXPECT_EQ(reader.ReadString(), std::string(200, 'x'));
    EXPECT_EQ(reader.ReadString(), "");
    // Nothing left over shows that the reader consumed exactly what was written, down to the
    // length byte of the empty string.
    EXPECT_EQ(reader.Remaining(), 0u);
}

TEST(BinaryIoTest, StringLengthsUseSevenBitsPerByte) {
    struct Case {
        std::uint32_t length;
        std::vector<std::uint8_t> prefix;
    };
    // Low seven bits go first, and a set high bit means more follow. 300 is 2 * 128 + 44, so it
    // gives 0x2C with the high bit set (0xAC), then 0x02. 127 is the largest length that fits one
    // byte.
    const Case cases[] = {
        {0, {0x00}}, {127, {0x7F}}, {128, {0x80, 0x01}}, {300, {0xAC, 0x02}}, {16384, {0x80, 0x80, 0x01}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        BinaryWriter writer;
        writer.Write(std::string(c.length, 'a'));
        // Fatal on mismatch, because the next check builds a range of prefix.size() bytes and
        // would run past the end of a shorter buffer.
        ASSERT_EQ(writer.Size(), c.prefix.size() + c.length);
        EXPECT_EQ(std::vector<std::uint8_t>(writer.Bytes().begin(), writer.Bytes().begin() + c.prefix.size()),
                  c.prefix);
    }
    BinaryWriter writer;
    writer.Write7BitEncodedInt(std::numeric_limits<std::uint32_t>::max());
    BinaryReader reader(writer.Bytes());
    EXPECT_EQ(reader.Read7BitEncodedInt(), std::numeric_limits<std::uint32_t>::max());
}

TEST(BinaryIoTest, DamagedStreamsAreErrors) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        void (*read)(BinaryReader&);
    };
    // The fifth length byte starts at bit 28, so just four of its bits fit in 32. 0x1F sets a
    // fifth one and must be refused.
    const Case cases[] = {
        {"short integer", {0x01, 0x02, 0x03}, [](BinaryReader& r) { (void)r.ReadInt32(); }},
        {"empty stream", {}, [](BinaryReader& r) { (void)r.ReadBoolean(); }},
        {"string longer than the stream", {0x05, 'a', 'b'}, [](BinaryReader& r) { (void)r.ReadString(); }},
        {"length without its end", {0x80, 0x80}, [](BinaryReader& r) { (void)r.ReadString(); }},
        {"length past 32 bits",
         {0xFF, 0xFF, 0xFF, 0xFF, 0x1F},
         [](BinaryReader& r) { (void)r.ReadString(); }},
        {"length of six bytes",
         {0x80, 0x80, 0x80, 0x80, 0x80, 0x01},
         [](BinaryReader& r) { (void)r.ReadString(); }},
        {"byte block", {0x01}, [](BinaryReader& r) { (void)r.ReadBytes(2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BinaryReader reader(c.bytes);
        EXPECT_THROW(c.read(reader), BinaryFormatError);
    }
}

}  // namespace
