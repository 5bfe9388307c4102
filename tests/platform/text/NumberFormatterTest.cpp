/*
 * Compares number formatting with fixed expected texts for doubles, floats and integers. Small
 * helpers append to an empty string and return it, so a table row needs little more than a value,
 * a format and a result. The tables separate two rounding rules that are easy to mix up: standard
 * formats of a double round its exact binary value with ties to even, while custom formats first
 * reduce it to 15 digits and then round half away from zero.
 */
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "platform/text/FormatError.h"
#include "platform/text/NumberFormatter.h"

#include <gtest/gtest.h>

// Expected texts are what .NET (Core 3.0 and later) prints with the invariant culture.

namespace Engine {
namespace {

std::string Double(double value, std::string_view format) {
    std::string out;
    NumberFormatter::AppendDouble(out, value, format);
    return out;
}

std::string Single(float value, std::string_view format) {
    std::string out;
    NumberFormatter::AppendSingle(out, value, format);
    return out;
}

// byteWidth is the size of the integer type being printed, which the 64-bit parameter hides; it
// decides how many hex digits a negative value has.
std::string Signed(std::int64_t value, std::string_view format, int byteWidth = 4) {
    std::string out;
    NumberFormatter::AppendSigned(out, value, format, byteWidth);
    return out;
}

struct DoubleCase {
    double value;
    const char* format;
    const char* expected;
};

void ExpectDoubles(std::initializer_list<DoubleCase> cases) {
    for (const DoubleCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "value " << c.value << " format \"" << c.format << "\"");
        EXPECT_EQ(Double(c.value, c.format), c.expected);
    }
}

TEST(NumberFormatterTest, DefaultIsShortestRoundTrip) {
    // 1e16 has 17 digits and stays plain, while 1e17 would need 18 and turns to an exponent; on
    // the small side 0.0001 is plain and 0.00001 is not. NaN and the infinities print as words
    // even under a numeric format.
    ExpectDoubles({
        {0.1, "", "0.1"},
        {1.5, "", "1.5"},
        {100.0, "", "100"},
        {-60.0, "", "-60"},
        {0.1 + 0.2, "", "0.30000000000000004"},
        {1e21, "", "1E+21"},
        {1e16, "", "10000000000000000"},  // plain up to 17 digits, the round-trip width
        {1e17, "", "1E+17"},
        {0.0001, "", "0.0001"},
        {0.00001, "", "1E-05"},
        {1.7976931348623157e308, "", "1.7976931348623157E+308"},
        {5e-324, "", "5E-324"},
        {0.0, "", "0"},
        {-0.0, "", "-0"},
        {0.1, "R", "0.1"},
        {0.1, "G0", "0.1"},
        {std::numeric_limits<double>::quiet_NaN(), "0.00", "NaN"},
        {std::numeric_limits<double>::infinity(), "F2", "Infinity"},
        {-std::numeric_limits<double>::infinity(), "", "-Infinity"},
    });
    EXPECT_EQ(Single(0.1f, ""), "0.1");
    EXPECT_EQ(Single(1.0f / 3.0f, ""), "0.33333334");
    EXPECT_EQ(Single(16777216.0f, ""), "16777216");
    EXPECT_EQ(Single(1e10f, ""), "1E+10");
}

TEST(NumberFormatterTest, StandardFormatsOfDoubles) {
    // G7 keeps seven significant digits: 12345.6789 becomes 12345.68, while 123456789 has more
    // integer digits than that and gets an exponent. P multiplies by 100 before rounding, so
    // -0.39678 gives -39.7. The currency texts are split because a hex escape takes in the hex
    // digits that follow it, so the 1 would become part of the escape.
    ExpectDoubles({
        {12345.6789, "F", "12345.68"},
        {12345.6789, "F0", "12346"},
        {12345.6789, "f6", "12345.678900"},
        {-1234.56, "N3", "-1,234.560"},
        {1234567.891, "N", "1,234,567.89"},
        {0.5, "N0", "0"},
        {999.999, "N2", "1,000.00"},
        {1.0, "P", "100.00 %"},
        {-0.39678, "P1", "-39.7 %"},
        {0.57, "p0", "57 %"},
        {12345.6789, "E", "1.234568E+004"},
        {12345.6789, "E10", "1.2345678900E+004"},
        {12345.6789, "e4", "1.2346e+004"},
        {0.0, "E2", "0.00E+000"},
        {1.5e-10, "E3", "1.500E-010"},
        {12345.6789, "G", "12345.6789"},
        {12345.6789, "G7", "12345.68"},
        {123456789.0, "G7", "1.234568E+08"},
        {0.0023, "G", "0.0023"},
        {1234.0, "G2", "1.2E+03"},
        {M_PI, "g5", "3.1416"},
        {1e-5, "g3", "1e-05"},
        {1234.5, "C",
         "\xC2\xA4"
         "1,234.50"},
        {-1234.5, "C0",
         "(\xC2\xA4"
         "1,234)"},
        {0.1, "F20", "0.10000000000000000555"},  // the exact binary value
    });
}

TEST(NumberFormatterTest, StandardFormatsRoundTheExactValueTiesToEven) {
    // Ties are judged on the stored binary value. 0.125 and 0.375 are stored exactly, so they are
    // true ties and go to the even digit, 0.12 and 0.38, while 1.005 is stored slightly below the
    // tie and goes down.
    ExpectDoubles({
        {2.5, "F0", "2"},
        {3.5, "F0", "4"},
        {0.5, "F0", "0"},
        {0.125, "F2", "0.12"},
        {0.375, "F2", "0.38"},
        {1.005, "F2", "1.00"},  // the double is 1.00499999999999989...
        {0.25, "F1", "0.2"},
        {0.35, "F1", "0.3"},  // 0.34999999999999997...
        {0.45, "F1", "0.5"},  // 0.45000000000000001...
        {0.075, "F2", "0.07"},
        {0.0046, "F2", "0.00"},
        {0.0056, "F2", "0.01"},
        {1234.5, "G4", "1234"},
        {2.5, "E0", "2E+000"},
        {3.5, "e0", "4e+000"},
        {-0.4, "F0", "-0"},
        {-0.0, "F2", "-0.00"},
    });
}

TEST(NumberFormatterTest, CustomFormatsLayOutDigits) {
    // A comma at the end of the digit placeholders divides by 1000, so 1234567890 under "#,##0,,"
    // is 1234.56789, printed 1,235. The per mille sign multiplies by 1000, so 0.00354 gives 3.54.
    // Two places before the point in "#0.0e0" give a two-digit mantissa, 98.8e4. A lone "E" is a
    // standard format, not a custom one, hence six decimals.
    ExpectDoubles({
        {1234.5678, "00000", "01235"},
        {0.45678, "0.00", "0.46"},
        {1.2, "0.00", "1.20"},
        {1.2, "00.00", "01.20"},
        {1.2, "#.##", "1.2"},
        {1.5, "0.##", "1.5"},
        {1.456, "0.##", "1.46"},
        {2.0, "0.##", "2"},
        {0.3, "#.##", ".3"},
        {0.0, "#", ""},
        {0.0, "0.0", "0.0"},
        {1234567890.0, "#,#", "1,234,567,890"},
        {1234567.891, "#,##0.00", "1,234,567.89"},
        {-1234.5, "#,##0", "-1,235"},
        {12.0, "#,##0", "12"},
        {1234567890.0, "#,##0,,", "1,235"},
        {123456789.0, "0,,", "123"},
        {0.57, "0%", "57%"},
        {0.3697, "%#0.00", "%36.97"},
        {0.086, "#0.##%", "8.6%"},
        {0.00354, "#0.## \xE2\x80\xB0", "3.54 \xE2\x80\xB0"},
        {987654.0, "#0.0e0", "98.8e4"},
        {1503.92311, "0.0##e+00", "1.504e+03"},
        {1.8901385e-16, "0.0e+00", "1.9e-16"},
        {86000.0, "0.###E+0", "8.6E+4"},
        {86000.0, "0.###E-000", "8.6E004"},
        {12345.0, "0.00E+00", "1.23E+04"},
        {1234567890.0, "(###) ###-####", "(123) 456-7890"},
        {123.0, "\\#\\#\\# ##0 dollars and \\0\\0 cents \\#\\#\\#", "### 123 dollars and 00 cents ###"},
        {5.0, "'n='0\" pts\"", "n=5 pts"},
        {5.0, "[]", "[]"},
        {-5.0, "[]", "-[]"},
        {-5.0, "E", "-5.000000E+000"},
    });
}

TEST(NumberFormatterTest, CustomFormatSectionsPickPositiveNegativeZero) {
    // Sections run positive; negative; zero. A non-empty negative section formats the magnitude
    // and supplies its own sign, so -1234 under "##;(##)" is (1234) without a minus.
    ExpectDoubles({
        {1234.0, "##;(##)", "1234"},
        {-1234.0, "##;(##)", "(1234)"},
        {0.0, "##;(##);**Zero**", "**Zero**"},
        {-5.0, "0;(0);zero", "(5)"},
        {0.0, "0;(0);zero", "zero"},
        {0.001, "0.0;(0.0);zero", "zero"},  // rounds to zero, so the zero section applies
        {-5.0, "0;;zero", "-5"},            // an empty negative section falls back to the first
        {5.0, "0;'a;b'", "5"},              // a quoted ';' does not start a section
        {-5.0, "0;'a;b'", "a;b"},
    });
}

TEST(NumberFormatterTest, CustomFormatsRoundFifteenDigitsHalfAwayFromZero) {
    ExpectDoubles({
        {2.5, "0", "3"},
        {-2.5, "0", "-3"},
        {0.5, "0", "1"},
        {0.125, "0.00", "0.13"},
        {-0.125, "0.00", "-0.13"},
        // 1.00499999999999989 is 1.00500000000000 to 15 digits, which then rounds up.
        {1.005, "0.00", "1.01"},
        {0.999999999999999, "0.00", "1.00"},
        {9.995, "0.00", "10.00"},
        {99.5, "#,##0", "100"},
    });
    EXPECT_EQ(Single(16777216.0f, "0"), "16777220");  // floats keep 7 digits
    EXPECT_EQ(Single(0.125f, "0.00"), "0.13");
}

TEST(NumberFormatterTest, NegativeValuesRoundingToZeroKeepTheirSign) {
    // The sign is that of the value before rounding: -0.04 under "0.0" has rounded to zero but
    // prints -0.0, while -0.05 rounds away from zero to -0.1.
    ExpectDoubles({
        {-0.4, "0", "-0"},
        {-0.001, "00.00", "-00.00"},
        {-0.05, "0.0", "-0.1"},
        {-0.04, "0.0", "-0.0"},
        {-0.0, "0", "-0"},
        {-0.4, "0;(0)", "-0"},  // the zero goes back to the first section, with its sign
        {-0.4, "0;(0);zero", "zero"},
    });
    EXPECT_EQ(Signed(0, "0;(0);zero"), "zero");
    EXPECT_EQ(Signed(-4, "0,"), "0");  // integers have no negative zero
}

TEST(NumberFormatterTest, IntegerFormats) {
    struct Case {
        std::int64_t value;
        const char* format;
        int byteWidth;
        const char* expected;
    };
    // For 125 under "E1", 1.25 goes up to 1.3, where ties to even would give 1.2. The smallest
    // int64 is listed because its magnitude, 9223372036854775808, does not fit the signed type, so
    // simply negating it would overflow.
    const Case cases[] = {
        {42, "", 4, "42"},
        {-42, "0", 4, "-42"},
        {5, "00", 4, "05"},
        {123, "0", 4, "123"},
        {1234, "D", 4, "1234"},
        {-1234, "D6", 4, "-001234"},
        {7, "G", 4, "7"},
        {123456789, "G3", 4, "1.23E+08"},
        {255, "X", 4, "FF"},
        {255, "x4", 4, "00ff"},
        {-1, "X", 4, "FFFFFFFF"},
        {-1, "X", 1, "FF"},
        {-2, "x", 2, "fffe"},
        {-1, "X", 8, "FFFFFFFFFFFFFFFF"},
        {0, "X", 4, "0"},
        {1234567, "N0", 4, "1,234,567"},
        {-1234, "N", 4, "-1,234.00"},
        {5, "F1", 4, "5.0"},
        {5, "P0", 4, "500 %"},
        {125, "E1", 4, "1.3E+002"},  // integer digits round half away from zero
        {1250, "G2", 4, "1.3E+03"},
        {-1234, "C", 4,
         "(\xC2\xA4"
         "1,234.00)"},
        {1234567890, "#,#", 4, "1,234,567,890"},
        {1500, "#,##0,K", 4, "2K"},
        {-5, "#;(#)", 4, "(5)"},
        {0, "#", 4, ""},
        {std::numeric_limits<std::int64_t>::min(), "", 8, "-9223372036854775808"},
        {std::numeric_limits<std::int64_t>::min(), "#,##0", 8, "-9,223,372,036,854,775,808"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "value " << c.value << " format \"" << c.format << "\"");
        EXPECT_EQ(Signed(c.value, c.format, c.byteWidth), c.expected);
    }
    std::string out;
    // This value is beyond the signed range and has more digits than a double can hold, so going
    // through either type would change it.
    NumberFormatter::AppendUnsigned(out, std::numeric_limits<std::uint64_t>::max(), "N0");
    EXPECT_EQ(out, "18,446,744,073,709,551,615");
}

TEST(NumberFormatterTest, MalformedFormatsThrow) {
    const char* const doubleFormats[] = {"Q", "D", "X2", "d4", "F1000", "x"};
    for (const char* format : doubleFormats) {
        SCOPED_TRACE(format);
        EXPECT_THROW(Double(1.5, format), FormatError);
    }
    // A letter followed by digits is read as a standard format, so "Z9" is an unknown one and not
    // literal text. R is accepted for doubles but refused for integers.
    const char* const integerFormats[] = {"Q", "R", "r", "Z9", "D1000"};
    for (const char* format : integerFormats) {
        SCOPED_TRACE(format);
        EXPECT_THROW(Signed(15, format), FormatError);
    }
    try {
        Double(1.5, "Q");
        FAIL() << "no error";
    } catch (const FormatError& error) {
        EXPECT_NE(std::string(error.what()).find("\"Q\""), std::string::npos) << error.what();
    }
}

TEST(NumberFormatterTest, LargePrecisionsStayExact) {
    // Every digit of the binary value, then zeros; no buffer is overrun on the way.
    const std::string fixed = Double(1.7976931348623157e308, "F999");
    EXPECT_EQ(fixed.size(), 309u + 1u + 999u);
    // The digits after the first 17 are those of the stored value, 081, and not zeros put behind
    // the shortest form.
    EXPECT_EQ(fixed.substr(0, 20), "17976931348623157081");
    EXPECT_EQ(fixed.substr(309), "." + std::string(999, '0'));
    EXPECT_EQ(Double(5e-324, "E999").substr(0, 12), "4.9406564584");
    // Times 100 this is 1e310, past the largest double, so the scaling cannot be done in a double.
    // The 311 integer digits take (311 - 1) / 3 = 103 separators, followed by the point, 999
    // decimals and the two characters of " %".
    EXPECT_EQ(Double(1e308, "P999").size(), 311u + 103u + 1u + 999u + 2u);
}

}  // namespace
}  // namespace Engine
