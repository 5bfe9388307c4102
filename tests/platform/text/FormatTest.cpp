/*
 * Checks composite formatting, where numbered items in braces are replaced by arguments, with an
 * optional width and an optional format passed on to the argument's kind. The tests move from
 * plain replacement through brace escapes, padding and argument types to the overloads that take
 * an array or extend a buffer. Malformed input must throw FormatError with a message that locates
 * the fault.
 */
#include <cstdint>
#include <string>
#include <vector>

#include "platform/text/DateTime.h"
#include "platform/text/Format.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

TEST(FormatTest, ItemsAreReplacedByTheirArguments) {
    struct Case {
        const char* format;
        std::string expected;
    };
    const std::string name = "한국어";
    const DateTime date(2026, 3, 7, 14, 5, 9);
    // Arguments: 0 = 7, 1 = name, 2 = 2.5, 3 = true, 4 = 'x', 5 = date, 6 = -12, 7 = 1234567u.
    const Case cases[] = {
        {"", ""},
        {"no items", "no items"},
        {"{0}", "7"},
        {"{0}{0}{1}", "77한국어"},
        {"a{1}b", "a한국어b"},
        {"{2} {3} {4}", "2.5 True x"},
        {"{0:0}:{0:00}", "7:07"},
        {"{00001}", "한국어"},  // leading zeros in the index
        {"{6:D4}|{7:N0}", "-0012|1,234,567"},
        {"{5:yyyy-MM-dd} {5:HH:mm}", "2026-03-07 14:05"},  // a colon inside the item's format
        {"{0 }|{0 ,3}|{0, 3}|{0 , -3 :0}", "7|  7|  7|7  "},
        {"{0:}", "7"},        // an empty format is the default
        {"{1:X}", "한국어"},  // strings ignore the format
        {"{3:0.00}", "True"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        // In "{0 , -3 :0}" the spaces around the width are skipped and the negative width pads on
        // the right, giving 7 and two spaces. The 4 in "D4" counts digits without the sign, so -12
        // gives -0012.
        EXPECT_EQ(Format(c.format, 7, name, 2.5, true, 'x', date, -12, 1234567u), c.expected);
    }
}

TEST(FormatTest, DoubledBracesAreLiteral) {
    EXPECT_EQ(Format("{{}}"), "{}");
    // Read from the left: "{{" gives a brace, {0} gives 5, and the remaining "}}" gives the
    // closing brace.
    EXPECT_EQ(Format("{{{0}}}", 5), "{5}");
    EXPECT_EQ(Format("{{0}}", 5), "{0}");
    EXPECT_EQ(Format("}}{{"), "}{");
    // Unused arguments are fine; so is no argument at all.
    EXPECT_EQ(Format("x={{y}}", {}), "x={y}");
    EXPECT_EQ(Format("plain", 1, 2, 3), "plain");
}

TEST(FormatTest, AlignmentPadsToTheWidthInUtf16Units) {
    EXPECT_EQ(Format("[{0,5}]", 42), "[   42]");
    EXPECT_EQ(Format("[{0,-5}]", 42), "[42   ]");
    EXPECT_EQ(Format("[{0,2}]", 12345), "[12345]");  // never cut
    // -1.25 rounds half away from zero to -1.3, four characters, so two spaces fill the width of
    // 6.
    EXPECT_EQ(Format("[{0,6:0.0}]", -1.25), "[  -1.3]");
    EXPECT_EQ(Format("[{0,5}]", "한국"), "[   한국]");                          // 2 units, not 6 bytes
    EXPECT_EQ(Format("[{0,-4}]", "\xF0\x9F\x98\x80"), "[\xF0\x9F\x98\x80  ]");  // an emoji is 2 units
    EXPECT_EQ(Format("[{0,3}]", FormatArg()), "[   ]");
    EXPECT_EQ(Format("{0,3}{0,-3}|", 1), "  11  |");
}

TEST(FormatTest, ArgumentKindsFormatAsDotNetPrintsThem) {
    EXPECT_EQ(Format("{0}|{1}", true, false), "True|False");
    EXPECT_EQ(Format("{0}{1}{2}", 'a', U'한', u'é'), "a한é");
    EXPECT_EQ(Format("[{0}][{1}]", nullptr, static_cast<const char*>(nullptr)), "[][]");
    EXPECT_EQ(Format("{0}|{1}|{2}", std::int8_t{-5}, std::uint8_t{200}, std::int16_t{-300}), "-5|200|-300");
    // Hex of a negative value uses the argument's own width, so the size of the integer type must
    // survive the conversion to an argument.
    EXPECT_EQ(Format("{0:X}|{1:X}|{2:X}", std::int8_t{-1}, std::int16_t{-1}, std::int64_t{-1}),
              "FF|FFFF|FFFFFFFFFFFFFFFF");
    // The float has to be formatted as a float: widened to double, 0.1f would print as
    // 0.10000000149011612.
    EXPECT_EQ(Format("{0}|{1}", 0.1f, 0.1), "0.1|0.1");
    EXPECT_EQ(Format("{0}", u8"원"), "원");
    EXPECT_EQ(Format("{0}", std::string_view("view")), "view");
}

TEST(FormatTest, ArrayFormsTakeArgumentsByIndex) {
    const std::vector<FormatArg> args{FormatArg(3), FormatArg("three")};
    EXPECT_EQ(Format("{1}={0}", args), "three=3");
    EXPECT_EQ(Format("{1}={0}", std::span<const FormatArg>(args)), "three=3");
}

TEST(FormatTest, AppendFormatExtendsTheBuffer) {
    std::string out = "log: ";
    AppendFormat(out, "{0}/{1}", {FormatArg(1), FormatArg(2)});
    AppendFormat(out, " {0:0.0}", std::vector<FormatArg>{FormatArg(0.25)});
    EXPECT_EQ(out, "log: 1/2 0.3");
}

TEST(FormatTest, MalformedFormatsThrowAndSayWhere) {
    struct Case {
        const char* format;
        const char* where;  // part of the message
    };
    // Offsets count from 0. In "{0:}}" the first '}' at offset 3 closes the item, so the lone one
    // is at 4; a single "{" is reported at 1, where the index should begin.
    const Case cases[] = {
        {"{", "offset 1"},
        {"}", "offset 0"},
        {"abc}", "offset 3"},
        {"{a}", "offset 1"},
        {"{0", "not closed"},
        {"{0 ", "not closed"},
        {"{0:0", "not closed"},
        {"{-1}", "argument index"},
        {"{ 0}", "argument index"},
        {"{0,}", "alignment"},
        {"{0,-}", "alignment"},
        {"{0,x}", "alignment"},
        {"{0;5}", "unexpected ';'"},
        {"{0:{}", "'{' inside"},
        {"{0:}}", "offset 4"},  // the item ends at the first '}', leaving a lone one
        {"{1}", "refers to argument 1 but 1 argument was given"},
        {"{99999999}", "too large"},
        {"{0,99999999}", "too large"},
        {"x{0:Q}", "\"{0:Q}\""},  // a bad number format names its item
        {"{0:0.0\\", "not closed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        try {
            Format(c.format, 1.5);
            // ADD_FAILURE lets the loop go on to the remaining rows, where FAIL would leave the
            // test.
            ADD_FAILURE() << "no FormatError";
        } catch (const FormatError& error) {
            EXPECT_NE(std::string(error.what()).find(c.where), std::string::npos) << error.what();
        }
    }
    EXPECT_THROW(Format("{0}", {}), FormatError);
    EXPECT_THROW(Format("{0}", std::span<const FormatArg>()), FormatError);
    // Eight fraction digits are one too many for a date-time, and its error comes out of Format as
    // the same type.
    EXPECT_THROW(Format("{0:yyyy-MM-dd HH:mm:ss.ffffffff}", DateTime(2026, 1, 1)), FormatError);
}

}  // namespace
}  // namespace Engine
