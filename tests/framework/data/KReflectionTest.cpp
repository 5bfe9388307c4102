/*
 * Checks how objects are written and read field by field through their descriptions, and how
 * fields and methods are looked up by name. The described types at the top are built so that
 * declaration order, byte order and collation order of their names all differ. The binary form
 * carries values without names, so writer and reader agree only through the sorted field order;
 * that is why the order is tested on its own and again under a Turkish locale. A field type that
 * cannot be written stops a record partway, and several tests compare the bytes produced up to
 * that point.
 */
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <locale>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/data/KReflection.h"
#include "framework/data/KReflectionError.h"
#include "platform/reflect/Reflect.h"

#include <gtest/gtest.h>

namespace KReflectionTestTypes {

// Declared b before a, so output in declaration order would start with the number and fail the
// test.
struct Pair {
    std::int32_t b = 2;
    std::string a = "x";
};
BOOST_DESCRIBE_STRUCT(Pair, (), (b, a))

class Base {
public:
    // The virtual destructor makes the class polymorphic, which lets a reference to Base reveal
    // that it refers to a Record.
    virtual ~Base() = default;
    std::int32_t inherited = 7;
    BOOST_DESCRIBE_CLASS(Base, (), (inherited), (), ())
};

// The names differ just by case, digit or underscore, where collations disagree. The list has no
// binary form and sorts after the other fields, so all of them are written before it fails.
class Record : public Base {
public:
    std::int16_t B = 0;
    float b = 0;
    double a1 = 0;
    char16_t a_ = 0;
    std::vector<int> list;
    // Depends on a private field, so its result shows both that the field was set and that the
    // right object was used.
    std::int64_t Scaled(std::int64_t factor) const { return _guid * factor; }
    static int Count() { return 3; }

private:
    std::int64_t _guid = 0;
    bool a = false;
    BOOST_DESCRIBE_CLASS(Record, (Base), (B, b, a1, a_, list, Scaled, Count), (), (_guid, a))
};

// The name count sorts before data, so its four bytes are written before the byte block is
// refused.
struct WithBytes {
    std::int32_t count = 1;
    std::vector<std::uint8_t> data{0xAB};
};
BOOST_DESCRIBE_STRUCT(WithBytes, (), (count, data))

}  // namespace KReflectionTestTypes
ENGINE_REFLECT(KReflectionTestTypes::Pair);
ENGINE_REFLECT(KReflectionTestTypes::Base);
ENGINE_REFLECT(KReflectionTestTypes::Record);
ENGINE_REFLECT(KReflectionTestTypes::WithBytes);

namespace {

using namespace KReflectionTestTypes;
using Bytes = std::vector<std::uint8_t>;
using Oskel::KReflection;

template <class T>
Bytes WriteFields(const T& object) {
    Engine::BinaryWriter writer;
    KReflection::WriteAllFields(writer, Engine::ValueRef(object));
    return writer.Bytes();
}

TEST(KReflectionTest, FieldsAreWrittenAsPlainValuesInNameOrder) {
    // The text is one length byte and 0x78 for x; the number follows as four bytes, lowest first.
    // Nothing marks names or types.
    EXPECT_EQ(WriteFields(Pair{}), (Bytes{0x01, 0x78, 0x02, 0x00, 0x00, 0x00})) << "a (text x), then b (2)";
}

TEST(KReflectionTest, TheNameOrderIsTheInvariantCollationWhateverTheLocale) {
    // Underscore sorts before digits, digits before letters, lower case before upper, and Hangul
    // last. Plain byte order would differ: B (0x42) would come before _guid (0x5F), and a1 before
    // a_.
    const std::vector<std::string> expected = {"_guid", "a", "a_", "a1", "b", "B", "점수"};
    for (std::size_t i = 0; i + 1 < expected.size(); ++i) {
        // Every pair is compared, not just neighbours, and in both directions, so an order that is
        // not transitive or not antisymmetric is caught.
        for (std::size_t j = i + 1; j < expected.size(); ++j) {
            EXPECT_LT(KReflection::CompareNames(expected[i], expected[j]), 0)
                << expected[i] << " before " << expected[j];
            EXPECT_GT(KReflection::CompareNames(expected[j], expected[i]), 0);
        }
    }
    Record record;
    record.B = 0x0102;
    // The expected bytes, built by hand: 8 + 1 + 1 + 8 + 4 + 2 = 24. B alone is not zero, so 02 01
    // must be the last two bytes; with b and B swapped they would appear four bytes earlier.
    const Bytes plain = [&] {
        Engine::BinaryWriter writer;
        writer.Write(std::int64_t{0});       // _guid
        writer.Write(false);                 // a
        writer.Write(std::uint8_t{0});       // a_ (char16_t 0 as UTF-8)
        writer.Write(0.0);                   // a1
        writer.Write(0.0f);                  // b
        writer.Write(std::int16_t{0x0102});  // B
        return writer.Bytes();
    }();
    Record noList;
    noList.B = 0x0102;
    // The list has no binary form, so the record is written up to it and fails there; the order
    // is checked on the fields before it by writing them without the list through the flags.
    Engine::BinaryWriter writer;
    EXPECT_THROW(KReflection::WriteAllFields(writer, Engine::ValueRef(noList)), Oskel::KReflectionError);
    EXPECT_EQ(writer.Bytes(), plain) << "_guid, a, a_, a1, b, B, then the list fails";

    // A Turkish locale sorts "I" and "i" apart from every other language; names must not care.
    if (std::setlocale(LC_ALL, "tr_TR.UTF-8") == nullptr) {
        // Not installed: compiled for this run from the system's locale sources.
        const std::filesystem::path folder = std::filesystem::temp_directory_path() / "pennyroad-locales";
        std::filesystem::create_directories(folder);
        const std::string command =
            "localedef -i tr_TR -f UTF-8 '" + (folder / "tr_TR.UTF-8").string() + "' 2>/dev/null";
        // LOCPATH tells the C library where to look for locales, and is set only when the build
        // succeeded.
        if (std::system(command.c_str()) == 0) {
            ::setenv("LOCPATH", folder.c_str(), 1);
        }
    }
    // Asks again because the locale may be available by now. When it was already set, this selects
    // it once more and changes nothing.
    if (std::setlocale(LC_ALL, "tr_TR.UTF-8") == nullptr) {
        GTEST_SKIP() << "tr_TR.UTF-8 is neither installed nor buildable with localedef";
    }
    Engine::BinaryWriter again;
    EXPECT_THROW(KReflection::WriteAllFields(again, Engine::ValueRef(noList)), Oskel::KReflectionError);
    // The locale belongs to the whole process, so it is put back before the last comparison and
    // later tests do not run in Turkish.
    std::setlocale(LC_ALL, "C");
    ::unsetenv("LOCPATH");
    EXPECT_EQ(again.Bytes(), plain);
}

TEST(KReflectionTest, ReadingSkipsFieldsWithoutAReaderAndAssignsOnlyAWholeRecord) {
    Record source;
    source.B = -3;
    source.b = 1.5f;
    source.a1 = 2.25;
    // Takes three bytes in UTF-8 where a zero character takes one, so the field's size depends on
    // its value.
    source.a_ = u'한';
    source.inherited = 99;
    Engine::BinaryWriter writer;
    try {
        KReflection::WriteAllFields(writer, Engine::ValueRef(source));
    } catch (const Oskel::KReflectionError& error) {
        EXPECT_STREQ(error.what(), "Failed to find write method for type std::vector<std::int32_t>");
    }
    // The list sorts last and is skipped when reading, so what was written reads back whole.
    Record target;
    Engine::BinaryReader reader(writer.Bytes());
    KReflection::ReadAllFields(reader, Engine::ValueRef(target));
    EXPECT_EQ(reader.Remaining(), 0u);
    EXPECT_EQ(target.B, -3);
    EXPECT_EQ(target.b, 1.5f);
    EXPECT_EQ(target.a1, 2.25);
    EXPECT_EQ(target.a_, u'한');
    // The source held 99; the target still has the default 7.
    EXPECT_EQ(target.inherited, 7) << "inherited fields are neither written nor read";

    // The record is 8 + 1 + 3 + 8 + 4 + 2 = 26 bytes, so the cuts run from 0 to 25. They fall
    // between fields as well as inside them: cut 10 splits the character, and cut 25 leaves one
    // byte of B.
    for (std::size_t cut = 0; cut < writer.Size(); ++cut) {
        const Bytes part(writer.Bytes().begin(), writer.Bytes().begin() + static_cast<std::ptrdiff_t>(cut));
        Record untouched;
        untouched.B = 11;
        Engine::BinaryReader shortReader(part);
        EXPECT_THROW(KReflection::ReadAllFields(shortReader, Engine::ValueRef(untouched)),
                     Engine::BinaryFormatError);
        EXPECT_EQ(untouched.B, 11) << "a stream cut at byte " << cut << " leaves the target as it was";
    }
    // An empty reference is reported as a bad argument, although the reader is also at its end and
    // reading from it would be a format error.
    EXPECT_THROW(KReflection::ReadAllFields(reader, Engine::ValueRef()), std::invalid_argument);
}

TEST(KReflectionTest, RawBlocksHaveASingleValueFormButNoPlaceInARecord) {
    Engine::BinaryWriter writer;
    const Bytes block{1, 2, 3};
    EXPECT_TRUE(KReflection::Write(writer, Engine::TypeOf<Bytes>(), Engine::ValueRef(block)));
    const std::vector<char16_t> chars{u'a', u'é', u'한'};
    EXPECT_TRUE(KReflection::Write(writer, Engine::TypeOf<std::vector<char16_t>>(), Engine::ValueRef(chars)));
    // Three raw bytes, then the characters as UTF-8 in one, two and three bytes. No count stands
    // before either block, so the bytes alone do not tell where one ends.
    EXPECT_EQ(writer.Bytes(), (Bytes{1, 2, 3, 'a', 0xC3, 0xA9, 0xED, 0x95, 0x9C}));
    EXPECT_FALSE(KReflection::HasReadMethod(Engine::TypeOf<Bytes>()));
    // For a type without a written form Write returns false; the exception comes from
    // WriteAllFields.
    EXPECT_FALSE(KReflection::Write(writer, Engine::TypeOf<std::vector<int>>(), Engine::ValueRef(block)));

    Engine::BinaryWriter record;
    try {
        const WithBytes withBytes;
        KReflection::WriteAllFields(record, Engine::ValueRef(withBytes));
        ADD_FAILURE() << "a byte block inside a record was written";
    } catch (const Oskel::KReflectionError& error) {
        EXPECT_STREQ(error.what(), "Failed to find write method for type std::vector<std::uint8_t>");
    }
    EXPECT_EQ(record.Bytes(), (Bytes{1, 0, 0, 0})) << "the fields before it are written";

    // In turn: a byte that starts no character, a lead byte without its continuation, an overlong
    // form, an encoded surrogate (U+D800), and a valid character (U+1F600) too large for one
    // char16_t.
    const Bytes badCharacters[] = {
        {0xFF}, {0xC3}, {0xE0, 0x80, 0x80}, {0xED, 0xA0, 0x80}, {0xF0, 0x9F, 0x98, 0x80}};
    for (const Bytes& bad : badCharacters) {
        Engine::BinaryReader reader(bad);
        EXPECT_THROW(KReflection::Read(reader, Engine::TypeOf<char16_t>()), Engine::BinaryFormatError);
    }
}

TEST(KReflectionTest, MethodsAreFoundByNameOnTheRunTimeType) {
    Record record;
    // Static type Base, actual object Record: lookups through this reference must find what only
    // Record declares.
    const Base& asBase = record;
    const Engine::MethodInfo* scaled = KReflection::FindMethod(Engine::TypeOf<Record>(), "Scaled");
    ASSERT_NE(scaled, nullptr);
    EXPECT_EQ(KReflection::FindMethod(Engine::TypeOf<Record>(), "Scaled"), scaled);
    EXPECT_EQ(KReflection::FindMethod(Engine::TypeOf<Record>(), "Count"), nullptr)
        << "static: not an instance method";
    EXPECT_NE(KReflection::FindStaticMethod(Engine::TypeOf<Record>(), "Count"), nullptr);
    EXPECT_TRUE(KReflection::HasMethod(Engine::ValueRef(asBase), "Scaled"));
    std::int64_t factor = 3;
    // Sets _guid to 3, so Scaled(3) gives 9 below; with the default of 0 it would give 0.
    KReflection::SetFieldValue(Engine::ValueRef(record), "_guid", Engine::ValueRef(factor));
    const Engine::ValueRef arguments[] = {Engine::ValueRef(factor)};
    EXPECT_EQ(KReflection::InvokeMethod(Engine::ValueRef(asBase), "Scaled", arguments).As<std::int64_t>(), 9);
    EXPECT_FALSE(KReflection::InvokeMethod(Engine::ValueRef(record), "Missing").HasValue());
    EXPECT_EQ(KReflection::GetMethodParameterTypes(scaled)->size(), 1u);
    EXPECT_FALSE(KReflection::GetMethodParameterTypes(Engine::TypeOf<Record>(), "Missing"));
    // Scaled has one parameter, at index 0, so index 1 is past the end and yields an empty name
    // instead of failing.
    EXPECT_EQ(KReflection::GetParamName(scaled, 1), "");
    EXPECT_EQ(KReflection::GetFieldValue<std::int32_t>(Engine::ValueRef(asBase), "inherited"), 7);
    EXPECT_EQ(KReflection::GetFieldValue<std::int32_t>(Engine::ValueRef(record), "missing", 5), 5);
    // The fallback is for missing fields. A field that exists but has another type throws.
    EXPECT_THROW(KReflection::GetFieldValue<float>(Engine::ValueRef(record), "inherited"),
                 Engine::ReflectError);
    EXPECT_TRUE(KReflection::FindAllProperties(Engine::ValueRef(record)).empty());
    // Seven fields of Record's own, private ones included, and one inherited. WriteAllFields, by
    // contrast, leaves the inherited one out.
    EXPECT_EQ(KReflection::FindAllFields(Engine::ValueRef(asBase)).size(), 8u);
    // TEST puts its body in a method called TestBody.
    EXPECT_EQ(KReflection::GetCurrentMethodName(), "TestBody");
}

}  // namespace
