// Records read field by field (KReflection::ReadAllFields) from saved bytes: a short or damaged
// stream ends in BinaryFormatError and leaves the record as it was; what reads writes and reads
// back the same.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/data/KReflection.h"
#include "platform/reflect/Reflect.h"

namespace FieldsFuzz {

struct Record {
    bool on = true;
    std::uint8_t u8 = 1;
    std::int8_t i8 = 2;
    char16_t letter = u'x';
    std::int16_t i16 = 3;
    std::uint16_t u16 = 4;
    std::int32_t i32 = 5;
    std::uint32_t u32 = 6;
    std::int64_t i64 = 7;
    std::uint64_t u64 = 8;
    float f = 9;
    double d = 10;
    std::string text = "eleven";
    // Named to sort last: it has no binary form, so writing stops there.
    std::vector<int> zSkipped{12};
};
BOOST_DESCRIBE_STRUCT(Record, (), (on, u8, i8, letter, i16, u16, i32, u32, i64, u64, f, d, text, zSkipped))

}  // namespace FieldsFuzz
ENGINE_REFLECT(FieldsFuzz::Record);

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "FieldsFuzz: %s\n", what);
    std::abort();
}

std::vector<std::uint8_t> Written(const FieldsFuzz::Record& record) {
    Engine::BinaryWriter writer;
    try {
        Oskel::KReflection::WriteAllFields(writer, Engine::ValueRef(record));
        Fail("the list has no binary form, yet it was written");
    } catch (const std::runtime_error&) {
        // The list sorts last: everything else is written before the refusal.
    }
    return writer.Bytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FieldsFuzz::Record original;
    FieldsFuzz::Record record;
    Engine::BinaryReader reader(std::span(data, size));
    try {
        Oskel::KReflection::ReadAllFields(reader, Engine::ValueRef(record));
    } catch (const Engine::BinaryFormatError&) {
        if (Written(record) != Written(original)) {
            Fail("a refused stream changed the record");
        }
        return 0;
    }
    const std::vector<std::uint8_t> once = Written(record);
    FieldsFuzz::Record again;
    Engine::BinaryReader back(once);
    Oskel::KReflection::ReadAllFields(back, Engine::ValueRef(again));
    if (back.Remaining() != 0 || Written(again) != once) {
        Fail("what was read does not write and read back the same");
    }
    return 0;
}
