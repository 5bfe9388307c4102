/*
 * Checks the text-to-number and text-to-bool parsers by comparing their optional results with
 * expected ones. A parse that fails must give an empty optional, so a wrong value and a refusal
 * are told apart. Larger tests walk a local table of cases and put the quoted input in a trace, so
 * a failure names the text that caused it. Values that equality can't judge, such as NaN and
 * negative zero, are checked apart from the tables.
 */
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "platform/text/NumberParse.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

TEST(NumberParseTest, Int32) {
    struct Case {
        const char* text;
        std::optional<std::int32_t> expected;
    };
    // White space is dropped at the two ends only: "  12 \t\r\n" gives 12, while "1 2" and "- 1"
    // are refused. One sign and leading zeros are accepted, and anything left over after the
    // digits makes the whole text fail rather than yield its numeric start.
    const Case cases[] = {
        {"0", 0},
        {"42", 42},
        {"-42", -42},
        {"+7", 7},
        {"007", 7},
        {"  12 \t\r\n", 12},
        {"\v-3\f", -3},
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<std::int32_t>::min()},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"-", std::nullopt},
        {"+-1", std::nullopt},
        {"- 1", std::nullopt},
        {"1 2", std::nullopt},
        {"1.5", std::nullopt},
        {"1e3", std::nullopt},
        {"1,000", std::nullopt},
        {"0x10", std::nullopt},
        {"12a", std::nullopt},
        {"\xEF\xBC\x91", std::nullopt},  // a full-width digit one
        {"\xC2\xA0"
         "5",
         std::nullopt},  // no-break space is not number white space
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << '"');
        EXPECT_EQ(ParseInt(c.text), c.expected);
    }
}

// The limits are tried on both sides: the last value that fits must be read exactly and the next
// one refused, not wrapped or clamped. The unsigned parsers accept a minus sign as long as the
// value is zero, so "-0" is 0 but "-1" fails.
TEST(NumberParseTest, OtherIntegerWidths) {
    EXPECT_EQ(ParseInt64("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(ParseInt64("9223372036854775808"), std::nullopt);
    EXPECT_EQ(ParseUInt("4294967295"), 4294967295u);
    EXPECT_EQ(ParseUInt("4294967296"), std::nullopt);
    EXPECT_EQ(ParseUInt("-0"), 0u);
    EXPECT_EQ(ParseUInt("-1"), std::nullopt);
    EXPECT_EQ(ParseUInt64("18446744073709551615"), std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(ParseUInt64("18446744073709551616"), std::nullopt);
}

TEST(NumberParseTest, Double) {
    struct Case {
        const char* text;
        std::optional<double> expected;
    };
    // Commas count as separators wherever they follow a digit of the whole part, without regard to
    // groups of three, so "1,,2" is 12. Range is judged on the final value: "0.001e400" is 1e397
    // and fails, while "1000e-402" is 1e-399 and reads as zero.
    const Case cases[] = {
        {"1.5", 1.5},
        {"-1.5", -1.5},
        {"+.5", 0.5},
        {"5.", 5.0},
        {" 3.25 ", 3.25},
        {"1e3", 1000.0},
        {"1.5E-3", 0.0015},
        {"2e+2", 200.0},
        {"1,234.5", 1234.5},
        {"1,2,3", 123.0},
        {"1,,2", 12.0},
        {"1,", 1.0},
        {"-1,000,000", -1e6},
        {"0.1", 0.1},
        {"123456789012345678901234567890", 1.2345678901234568e29},
        {"1e-400", 0.0},  // too small reads as zero
        {"1.7976931348623157e308", 1.7976931348623157e308},
        {"1e400", std::nullopt},
        {"0.001e400", std::nullopt},
        {"1000e-402", 0.0},
        {"", std::nullopt},
        {".", std::nullopt},
        {",5", std::nullopt},
        {"1.2.3", std::nullopt},
        {"1.2,3", std::nullopt},
        {"1e", std::nullopt},
        {"1e+", std::nullopt},
        {"e5", std::nullopt},
        {"1 000", std::nullopt},
        {"abc", std::nullopt},
        {"1.5f", std::nullopt},
        {"Infinity", std::numeric_limits<double>::infinity()},
        {" -infinity ", -std::numeric_limits<double>::infinity()},
        {"+INFINITY", std::numeric_limits<double>::infinity()},
        {"inf", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << '"');
        EXPECT_EQ(ParseDouble(c.text), c.expected);
    }
    // NaN is unequal to itself, so a table row compared with EXPECT_EQ could not pass.
    const std::optional<double> nan = ParseDouble("nan");
    ASSERT_TRUE(nan);
    EXPECT_TRUE(std::isnan(*nan));
    // -0.0 equals 0.0, so only the sign bit shows that the minus was kept.
    const std::optional<double> negativeZero = ParseDouble("-0.0");
    ASSERT_TRUE(negativeZero);
    EXPECT_TRUE(std::signbit(*negativeZero));
}

// Range is that of float: 3.5e38 would fit a double, yet it must be refused here.
TEST(NumberParseTest, FloatRoundsOnceInItsOwnPrecision) {
    EXPECT_EQ(ParseFloat("0.1"), 0.1f);
    EXPECT_EQ(ParseFloat("1,024.5"), 1024.5f);
    EXPECT_EQ(ParseFloat("3.4028235e38"), std::numeric_limits<float>::max());
    EXPECT_EQ(ParseFloat("3.5e38"), std::nullopt);
    EXPECT_EQ(ParseFloat("1e-46"), 0.0f);
    // Exactly between two floats once rounded to double first; read directly it rounds up.
    EXPECT_EQ(ParseFloat("1.00000005960464477550"), 1.00000011920928955f);
    EXPECT_EQ(ParseFloat("x"), std::nullopt);
}

TEST(NumberParseTest, Bool) {
    struct Case {
        const char* text;
        std::optional<bool> expected;
    };
    const Case cases[] = {
        {"true", true},          {"True", true},
        {"TRUE", true},          {"false", false},
        {" False\t", false},     {"\xE3\x80\x80true\xC2\xA0", true},  // ideographic and no-break spaces
        {"", std::nullopt},      {"yes", std::nullopt},
        {"1", std::nullopt},     {"tru", std::nullopt},
        {"true1", std::nullopt}, {"t rue", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << '"');
        EXPECT_EQ(ParseBool(c.text), c.expected);
    }
    // The explicit length of 8 keeps the NUL bytes in the view; built from the bare literal it
    // would end at the first one and be empty. NULs and spaces are both stripped at the ends.
    EXPECT_EQ(ParseBool(std::string_view("\0 true \0", 8)), true);
}

}  // namespace
}  // namespace Engine
