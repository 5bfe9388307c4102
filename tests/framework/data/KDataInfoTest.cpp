/*
 * Pins down how KDataInfo turns the text of table cells into typed values, and above all what each
 * conversion does with bad input. Three policies are told apart: scalars and arrays fall back to a
 * zero value, lists and masks leave a bad piece out, and dictionaries and vectors throw
 * KDataConvertError. Many conversions come in two forms, a template that returns the type itself
 * and one that takes a TypeInfo and returns a Value, which may be empty. AutoConvert, tested last,
 * chooses among the conversions by target type. The small types at the top exist to give the
 * reflection something to work on.
 */
#include <cstdint>
#include <locale>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <boost/describe/class.hpp>
#include <boost/describe/enum.hpp>

#include "framework/data/KDataConvertError.h"
#include "framework/data/KDataInfo.h"
#include "platform/reflect/Reflect.h"

#include <gtest/gtest.h>

namespace KDataInfoTestTypes {

// Apple is the zero member, so a template conversion that falls back to zero shows up in the tests
// as Apple.
enum class Fruit { Apple = 0, Pear = 1, Plum = 2 };
BOOST_DESCRIBE_ENUM(Fruit, Apple, Pear, Plum)

enum class Flags { None = 0, Red = 1, Green = 2, Blue = 4 };
// Red, Green and Blue are one bit each, so every combination of them has its own number.
BOOST_DESCRIBE_ENUM(Flags, None, Red, Green, Blue)

// KDataInfo cannot be made itself; the conversions are asked of a row as the table manager would.
class Row : public Oskel::KDataInfo {
public:
    int value = 0;
    BOOST_DESCRIBE_CLASS(Row, (Oskel::KDataInfo), (value), (), ())
};

}  // namespace KDataInfoTestTypes

// TypeOf needs these lines: a type that is described but not registered is refused at compile
// time.
ENGINE_REFLECT(KDataInfoTestTypes::Fruit);
ENGINE_REFLECT(KDataInfoTestTypes::Flags);
ENGINE_REFLECT(KDataInfoTestTypes::Row);

namespace {

using Engine::TypeOf;
using Engine::Value;
using KDataInfoTestTypes::Flags;
using KDataInfoTestTypes::Fruit;
using KDataInfoTestTypes::Row;
using Oskel::KDataConvertError;
using Oskel::KDataInfo;

TEST(KDataInfoTest, BaseHooksAcceptEverything) {
    Row row;
    const KDataInfo& info = row;
    EXPECT_TRUE(info.IsValid());
    EXPECT_TRUE(row.CheckValidation());
    EXPECT_TRUE(row.ParseExcelSheet({}));
    EXPECT_TRUE(TypeOf<KDataInfo>().IsAbstract());
    // A set of characters, not one three-character separator: '#', ',' and ' ' each split on their
    // own. The tests below rely on it wherever they pass no separator.
    EXPECT_EQ(KDataInfo::s_defaultSeparator, "#, ");
}

TEST(KDataInfoTest, SplitSeparatorKeepsEmptyPieces) {
    using Pieces = std::vector<std::string>;
    // The comma and the space both split, which leaves a piece with no characters between them.
    EXPECT_EQ(KDataInfo::SplitSeparator("1, 2"), (Pieces{"1", "", "2"}));
    EXPECT_EQ(KDataInfo::SplitSeparator(""), Pieces{});
    EXPECT_EQ(KDataInfo::SplitSeparator("#"), (Pieces{"", ""}));
    // A separator that is passed in replaces the default set, so '#' is ordinary text here.
    EXPECT_EQ(KDataInfo::SplitSeparator("a;b#c", ";"), (Pieces{"a", "b#c"}));
    EXPECT_EQ(KDataInfo::SplitSeparator("a b", ""), (Pieces{"a", "b"}));
}

TEST(KDataInfoTest, ScalarsFallBackToZeroAndFalse) {
    EXPECT_TRUE(KDataInfo::ParseBool("TRUE"));
    EXPECT_TRUE(KDataInfo::ParseBool(" true "));
    EXPECT_FALSE(KDataInfo::ParseBool("1"));
    EXPECT_EQ(KDataInfo::ParseInt(" -12 "), -12);
    // The whole text has to be an integer; "1.5" is not cut down to 1.
    EXPECT_EQ(KDataInfo::ParseInt("1.5"), 0);
    // One more than a 32-bit integer holds: the result is 0, not a wrapped number. ParseLong takes
    // the same text.
    EXPECT_EQ(KDataInfo::ParseInt("2147483648"), 0);
    EXPECT_EQ(KDataInfo::ParseLong("2147483648"), 2147483648LL);
    // The comma is read as a thousands separator and skipped.
    EXPECT_FLOAT_EQ(KDataInfo::ParseFloat("1,234.5"), 1234.5f);
    EXPECT_DOUBLE_EQ(KDataInfo::ParseDouble("2.5e-1"), 0.25);
    EXPECT_EQ(KDataInfo::ParseDouble("abc"), 0.0);
}

// A process whose locale writes decimals with a comma (as a German one does) still reads the
// tables' numbers the one way they are written.
struct CommaDecimals : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // Each character's numeric value is a group size, so "\3" asks for groups of three digits.
    std::string do_grouping() const override { return "\3"; }
};

TEST(KDataInfoTest, NumbersIgnoreTheProcessLocale) {
    // global() returns the locale it replaces, kept for the end of the test. The new locale owns
    // the facet and deletes it.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimals));
    EXPECT_FLOAT_EQ(KDataInfo::ParseFloat("1.5"), 1.5f);
    EXPECT_DOUBLE_EQ(KDataInfo::ParseDouble("1,234.25"), 1234.25);
    EXPECT_EQ(KDataInfo::ParseFloatArray("0.5#2.25"), (std::vector<float>{0.5f, 2.25f}));
    EXPECT_EQ(KDataInfo::ParseVector3("1.5,2,3"), Engine::Vector3(1.5f, 2.0f, 3.0f));
    Row row;
    EXPECT_FLOAT_EQ(row.AutoConvert(TypeOf<float>(), "0.75").As<float>(), 0.75f);
    // The locale belongs to the whole process, so it must be put back for later tests. A failed
    // EXPECT does not leave the test, so control still gets here.
    std::locale::global(previous);
}

TEST(KDataInfoTest, EnumerationNamesMatchExactly) {
    EXPECT_EQ(KDataInfo::ParseEnum<Fruit>("Plum"), Fruit::Plum);
    EXPECT_EQ(KDataInfo::ParseEnum<Fruit>("plum"), Fruit::Apple);
    // 2 is Plum's number, but only names are accepted, so this falls back to Apple.
    EXPECT_EQ(KDataInfo::ParseEnum<Fruit>("2"), Fruit::Apple);
    const Value pear = KDataInfo::ParseEnum(TypeOf<Fruit>(), "Pear");
    ASSERT_TRUE(pear.HasValue());
    EXPECT_EQ(pear.As<Fruit>(), Fruit::Pear);
    // The TypeInfo form has no fallback: an empty Value lets a caller tell a failure from a real
    // Apple.
    EXPECT_FALSE(KDataInfo::ParseEnum(TypeOf<Fruit>(), "1").HasValue());
    EXPECT_FALSE(KDataInfo::ParseEnum(TypeOf<int>(), "Pear").HasValue());
}

TEST(KDataInfoTest, ArraysHaveOnePlacePerPieceAndListsOnlyTheGoodOnes) {
    // The bad third piece keeps its place as 0, so positions still match the cell; the list form
    // on the same text drops it.
    EXPECT_EQ(KDataInfo::ParseIntArray("1#2#x"), (std::vector<std::int32_t>{1, 2, 0}));
    EXPECT_EQ(KDataInfo::ParseIntList("1#2#x"), (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(KDataInfo::ParseIntArray(""), std::vector<std::int32_t>{});
    EXPECT_EQ(KDataInfo::ParseIntList(""), std::nullopt);
    // All pieces were bad, which gives a list that is present but has no elements.
    EXPECT_EQ(KDataInfo::ParseIntList("x"), std::vector<std::int32_t>{});

    // Comma, space and comma are three separators, so there are four pieces, the middle two empty.
    // The list form drops those two.
    EXPECT_EQ(KDataInfo::ParseStringArray("a, ,b"), (std::vector<std::string>{"a", "", "", "b"}));
    EXPECT_EQ(KDataInfo::ParseStringList("a, ,b"), (std::vector<std::string>{"a", "b"}));

    EXPECT_EQ(KDataInfo::ParseBoolArray("true#no#False"), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(KDataInfo::ParseLongArray("9000000000#-1"), (std::vector<std::int64_t>{9000000000LL, -1}));
    EXPECT_EQ(KDataInfo::ParseLongList("9000000000#q"), (std::vector<std::int64_t>{9000000000LL}));
    EXPECT_EQ(KDataInfo::ParseFloatArray("0.5#y"), (std::vector<float>{0.5f, 0.0f}));
    EXPECT_EQ(KDataInfo::ParseFloatList("0.5#y"), (std::vector<float>{0.5f}));

    EXPECT_EQ(KDataInfo::ParseEnumArray<Fruit>("Pear#Kiwi#Plum"),
              (std::vector<Fruit>{Fruit::Pear, Fruit::Apple, Fruit::Plum}));
    const Value array = KDataInfo::ParseEnumArray(TypeOf<std::vector<Fruit>>(), "Pear#Kiwi");
    ASSERT_TRUE(array.HasValue());
    EXPECT_EQ(array.As<std::vector<Fruit>>(), (std::vector<Fruit>{Fruit::Pear, Fruit::Apple}));
    // Array and list are both std::vector<Fruit>, so the method called, not the type, decides
    // whether Kiwi keeps a place.
    const Value list = KDataInfo::ParseEnumList(TypeOf<std::vector<Fruit>>(), "Pear#Kiwi");
    ASSERT_TRUE(list.HasValue());
    EXPECT_EQ(list.As<std::vector<Fruit>>(), (std::vector<Fruit>{Fruit::Pear}));
    EXPECT_FALSE(KDataInfo::ParseEnumList(TypeOf<std::vector<Fruit>>(), "").HasValue());
}

TEST(KDataInfoTest, ParseVector3TrimsQuotesAndNeedsThreeNumbers) {
    const Engine::Vector3 v = KDataInfo::ParseVector3("\"1,2,3\"");
    EXPECT_EQ(v.x, 1.0f);
    EXPECT_EQ(v.y, 2.0f);
    EXPECT_EQ(v.z, 3.0f);
    // The space after a comma is harmless and pieces past the third are not read, so "junk" raises
    // no error.
    const Engine::Vector3 extra = KDataInfo::ParseVector3("1.5, -2,0,junk");
    EXPECT_EQ(extra.x, 1.5f);
    EXPECT_EQ(extra.y, -2.0f);
    // With fewer than three pieces the whole vector is zero; the 1 and 2 are not kept.
    const Engine::Vector3 zero = KDataInfo::ParseVector3("1,2");
    EXPECT_EQ(zero.x, 0.0f);
    EXPECT_EQ(zero.y, 0.0f);
    EXPECT_EQ(KDataInfo::ParseVector3("\"\"").x, 0.0f);
    EXPECT_THROW(KDataInfo::ParseVector3("1,x,3"), KDataConvertError);
    // The empty middle piece still counts, so there are three pieces and the bad one throws,
    // unlike the short input above.
    EXPECT_THROW(KDataInfo::ParseVector3("1,,3"), KDataConvertError);
}

TEST(KDataInfoTest, EnumMaskOrsTheNamedMembers) {
    // Red 1 | Blue 4 = 5, which has no member of its own, hence the cast.
    EXPECT_EQ(KDataInfo::ParseEnumMask<Flags>("Red#Blue"), static_cast<Flags>(5));
    // The unknown name adds no bits: 1 | 2 = 3.
    EXPECT_EQ(KDataInfo::ParseEnumMask<Flags>("Red;Nope;Green", ";"), static_cast<Flags>(3));
    const Value mask = KDataInfo::ParseEnumMask(TypeOf<Flags>(), "Green,Blue");
    ASSERT_TRUE(mask.HasValue());
    EXPECT_EQ(mask.As<Flags>(), static_cast<Flags>(6));
}

TEST(KDataInfoTest, DictionariesConvertEveryEntryStrictly) {
    // '#' parts the entries and ',' the key from the value. "bad" has no ',' and is passed over,
    // and the later "a,3" replaces "a,1".
    const auto generic = KDataInfo::ParseDictionary<std::string, int>("a,1#b,2#bad#a,3", '#', ',');
    EXPECT_EQ(generic, (std::map<std::string, int>{{"a", 3}, {"b", 2}}));

    std::map<Fruit, float> filled;
    // This form fills the caller's map through a ValueRef, with the key and value types given at
    // run time.
    KDataInfo::ParseDictionary("Pear:0.5;Plum:2", Engine::ValueRef(filled), TypeOf<Fruit>(), TypeOf<float>(),
                               ';', ':');
    EXPECT_EQ(filled, (std::map<Fruit, float>{{Fruit::Pear, 0.5f}, {Fruit::Plum, 2.0f}}));

    std::map<std::string, int> target;
    // A repeated key throws here, whereas the template form above lets the last one win.
    EXPECT_THROW(KDataInfo::ParseDictionary("a,1#a,2", Engine::ValueRef(target), TypeOf<std::string>(),
                                            TypeOf<int>(), '#', ','),
                 KDataConvertError);
    // "x" throws instead of becoming 0 as in ParseInt. The extra parentheses keep the comma
    // between the template arguments from splitting the macro's arguments.
    EXPECT_THROW((KDataInfo::ParseDictionary<std::string, int>("a,x", '#', ',')), KDataConvertError);
    EXPECT_THROW((KDataInfo::ParseDictionary<Fruit, int>("Kiwi,1", '#', ',')), KDataConvertError);
    // int is not the map's key type, and "a" is not an int either, so the call must throw
    // whichever is noticed first.
    EXPECT_THROW(
        KDataInfo::ParseDictionary("a,1", Engine::ValueRef(target), TypeOf<int>(), TypeOf<int>(), '#', ','),
        KDataConvertError);
}

// Gives each T a comparison with the same signature, so that rows of different types can hold it
// as one kind of function pointer.
template <class T>
bool Same(const Value& a, const Value& b) {
    return a.As<T>() == b.As<T>();
}

TEST(KDataInfoTest, AutoConvertPicksTheConversionByTargetType) {
    const Row row;
    using Equal = bool (*)(const Value&, const Value&);
    struct Case {
        const char* name;
        // A reference, because the loop compares the address of the result's type with it.
        const Engine::TypeInfo& type;
        const char* input;
        Value expected;         // empty: no value
        Equal equal = nullptr;  // how to compare with `expected`
    };
    using StringMap = std::map<std::string, int>;
    // Rows without an `equal` expect no value. A bad bool or int still yields false or 0, but an
    // unknown enum name yields nothing, as do vector<double> and short. The string row keeps its
    // outer spaces.
    const Case cases[] = {
        {"bool", TypeOf<bool>(), "True", Value::From(true), &Same<bool>},
        {"bad bool", TypeOf<bool>(), "yes", Value::From(false), &Same<bool>},
        {"int", TypeOf<int>(), "42", Value::From(42), &Same<int>},
        {"bad int", TypeOf<int>(), "4x", Value::From(0), &Same<int>},
        {"long", TypeOf<std::int64_t>(), "-9000000000", Value::From(std::int64_t{-9000000000LL}),
         &Same<std::int64_t>},
        {"float", TypeOf<float>(), "0.25", Value::From(0.25f), &Same<float>},
        {"double", TypeOf<double>(), "1e3", Value::From(1000.0), &Same<double>},
        {"string", TypeOf<std::string>(), " kept ", Value::From(std::string(" kept ")), &Same<std::string>},
        {"enum", TypeOf<Fruit>(), "Plum", Value::From(Fruit::Plum), &Same<Fruit>},
        {"unknown enum name", TypeOf<Fruit>(), "Kiwi", Value()},
        {"int array", TypeOf<std::vector<int>>(), "1#x", Value::From(std::vector<int>{1, 0}),
         &Same<std::vector<int>>},
        {"string array", TypeOf<std::vector<std::string>>(), "a,b",
         Value::From(std::vector<std::string>{"a", "b"}), &Same<std::vector<std::string>>},
        {"bool array", TypeOf<std::vector<bool>>(), "true", Value::From(std::vector<bool>{true}),
         &Same<std::vector<bool>>},
        {"enum array", TypeOf<std::vector<Fruit>>(), "Pear", Value::From(std::vector<Fruit>{Fruit::Pear}),
         &Same<std::vector<Fruit>>},
        {"double array", TypeOf<std::vector<double>>(), "1", Value()},
        {"dictionary", TypeOf<StringMap>(), "a,1#b,2", Value::From(StringMap{{"a", 1}, {"b", 2}}),
         &Same<StringMap>},
        {"type without a cell form", TypeOf<short>(), "1", Value()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Value result = row.AutoConvert(c.type, c.input);
        // Stops the test on a mismatch, so past this point a result with a value means `expected`
        // has one too, and such rows all set `equal`.
        ASSERT_EQ(result.HasValue(), c.expected.HasValue());
        if (result.HasValue()) {
            EXPECT_EQ(result.Type(), &c.type);
            EXPECT_TRUE(c.equal(result, c.expected));
        }
    }
    const Value vector = row.AutoConvert(TypeOf<Engine::Vector3>(), "\"1,2,3\"");
    ASSERT_TRUE(vector.HasValue());
    EXPECT_EQ(vector.As<Engine::Vector3>().z, 3.0f);
    // A repeated key throws through AutoConvert as well; it is not turned into an empty Value.
    EXPECT_THROW((void)row.AutoConvert(TypeOf<StringMap>(), "a,1#a,2"), KDataConvertError);
}

}  // namespace
