/*
 * Checks how an enumeration's description turns text, integers and typed objects into one another.
 * Parse accepts a name or a decimal number and gives an optional 64-bit integer; Assign and
 * MakeValue carry such an integer back into a typed object. Bad text yields nullopt, whereas a bad
 * integer, object or target raises ReflectError. NodeType, stored as int, and Rank, stored as
 * std::uint8_t, show the range checks at two widths, with and without a sign.
 */
#include <cstdint>
#include <optional>
#include <string>

#include "platform/reflect/EnumInfo.h"
#include "platform/reflect/TypeRegistry.h"
#include "tests/platform/reflect/ReflectTestTypes.h"

#include <gtest/gtest.h>

namespace {

using Engine::EnumInfo;
using Engine::ReflectError;
using Engine::TypeOf;
using Engine::Value;
using Engine::ValueRef;
using ReflectTest::NodeType;
using ReflectTest::Rank;

// The type passed in must be an enumeration. EXPECT_NE only records a failure and lets the
// dereference go ahead, and ASSERT_NE cannot be used in a function that returns a value.
const EnumInfo& EnumOf(const Engine::TypeInfo& type) {
    EXPECT_NE(type.Enum(), nullptr) << type.QualifiedName();
    return *type.Enum();
}

TEST(EnumInfoTest, EnumeratorsKeepTheirNamesValuesAndOrder) {
    const EnumInfo& nodeType = EnumOf(TypeOf<NodeType>());
    ASSERT_EQ(nodeType.Enumerators().size(), 4u);
    EXPECT_EQ(nodeType.Enumerators()[0].name, "None");
    EXPECT_EQ(nodeType.Enumerators()[3].name, "Max");
    EXPECT_EQ(nodeType.Enumerators()[3].value, 9);
    // Types are compared by address, which relies on TypeOf giving the same TypeInfo object for a
    // type each time.
    EXPECT_EQ(&nodeType.UnderlyingType(), &TypeOf<int>());
    EXPECT_EQ(&EnumOf(TypeOf<Rank>()).UnderlyingType(), &TypeOf<std::uint8_t>());
    EXPECT_EQ(TypeOf<int>().Enum(), nullptr);
}

TEST(EnumInfoTest, ParseAcceptsExactNamesAndNumbers) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> expected;
    };
    // Names match exactly, with no trimming or case folding, and a number may carry one leading
    // sign. The last row fits the 64-bit result but not an int, so the limit comes from the
    // underlying type.
    const Case cases[] = {
        {"Estate", 1},
        {"Chance", 2},
        {"Max", 9},
        {"1", 1},
        {"5", 5},  // a number needs no enumerator of its own
        {"-1", -1},
        {"+2", 2},
        {"estate", std::nullopt},
        {"ESTATE", std::nullopt},
        {"", std::nullopt},
        {" Estate", std::nullopt},
        {"Estate ", std::nullopt},
        {"1 ", std::nullopt},
        {"1.0", std::nullopt},
        {"0x1", std::nullopt},
        {"+-1", std::nullopt},
        {"Estate,Chance", std::nullopt},
        {"99999999999", std::nullopt},  // beyond the 32-bit underlying type
    };
    const EnumInfo& nodeType = EnumOf(TypeOf<NodeType>());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(nodeType.Parse(c.text), c.expected);
    }
}

TEST(EnumInfoTest, NamesAndNumbersAreParsedSeparately) {
    const EnumInfo& nodeType = EnumOf(TypeOf<NodeType>());
    EXPECT_EQ(nodeType.ParseName("Chance"), 2);
    EXPECT_EQ(nodeType.ParseName("2"), std::nullopt);
    EXPECT_EQ(nodeType.ParseNumber("2"), 2);
    EXPECT_EQ(nodeType.ParseNumber("Chance"), std::nullopt);
}

TEST(EnumInfoTest, NumbersMustFitTheUnderlyingType) {
    const EnumInfo& rank = EnumOf(TypeOf<Rank>());
    EXPECT_EQ(rank.Parse("Orange"), 2);
    // 255 is the largest std::uint8_t, so 256 and -1 are the nearest numbers outside the range on
    // either side.
    EXPECT_EQ(rank.ParseNumber("255"), 255);
    EXPECT_EQ(rank.ParseNumber("256"), std::nullopt);
    EXPECT_EQ(rank.ParseNumber("-1"), std::nullopt);
}

TEST(EnumInfoTest, NameOfAValueIsEmptyWhenNoEnumeratorHasIt) {
    const EnumInfo& nodeType = EnumOf(TypeOf<NodeType>());
    EXPECT_EQ(nodeType.Name(9), "Max");
    EXPECT_EQ(nodeType.Name(0), "None");
    // The enumerators are 0, 1, 2 and 9, so 3 falls in the gap: it could be stored, but it has no
    // name.
    EXPECT_EQ(nodeType.Name(3), "");
    EXPECT_TRUE(nodeType.IsDefined(2));
    EXPECT_FALSE(nodeType.IsDefined(-1));
}

TEST(EnumInfoTest, UnregisteredEnumerationHasNumbersButNoNames) {
    const Engine::TypeInfo& plain = TypeOf<ReflectTest::Unregistered>();
    EXPECT_EQ(plain.Kind(), Engine::TypeKind::Enum);
    // Without registration the underlying type is still known, so numbers parse while every name
    // lookup fails.
    const EnumInfo& info = EnumOf(plain);
    EXPECT_TRUE(info.Enumerators().empty());
    EXPECT_EQ(info.ParseName("First"), std::nullopt);
    EXPECT_EQ(info.Parse("1"), 1);
}

TEST(EnumInfoTest, IntegersAreStoredIntoEnumerationObjects) {
    ReflectTest::EstateRecord record;
    const EnumInfo& nodeType = EnumOf(TypeOf<NodeType>());
    // The reference points into record, so assigning through it changes record.Type itself.
    ValueRef type = ValueRef(record).Field("Type");
    nodeType.Assign(type, *nodeType.Parse("Chance"));
    EXPECT_EQ(record.Type, NodeType::Chance);
    EXPECT_EQ(nodeType.ToInteger(type), 2);
    EXPECT_EQ(nodeType.MakeValue(9).As<NodeType>(), NodeType::Max);

    const EnumInfo& rank = EnumOf(TypeOf<Rank>());
    // Out-of-range integers are refused, not truncated: 300 cut down to 8 bits would have been
    // stored as 44.
    EXPECT_THROW(rank.Assign(ValueRef(record).Field("rank"), 300), ReflectError);
    EXPECT_THROW(rank.MakeValue(-1), ReflectError);
    EXPECT_EQ(record.rank, Rank::Red);

    // The wrong enumeration, a non-enumeration and a read-only target are refused.
    EXPECT_THROW(rank.Assign(type, 1), ReflectError);
    // Idx is an int, the very type that underlies NodeType, yet it is refused because the object
    // must be of the enumeration type.
    EXPECT_THROW(nodeType.Assign(ValueRef(record).Field("Idx"), 1), ReflectError);
    EXPECT_THROW(nodeType.ToInteger(ValueRef(record).Field("Idx")), ReflectError);
    EXPECT_THROW(nodeType.Assign(type.AsReadOnly(), 1), ReflectError);
    EXPECT_EQ(record.Type, NodeType::Chance);
}

}  // namespace
