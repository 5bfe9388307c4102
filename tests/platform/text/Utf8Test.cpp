/*
 * Checks decoding, counting, validation, encoding, classification, case mapping and trimming of
 * UTF-8 text. The decoding tests turn bytes into a list of code points through the Decode helper
 * and compare it with the expected list, with ill-formed input shown as replacement characters.
 * Counting and validation are run on the same bytes, so the three must agree. Many inputs are
 * written as hex escapes to fix the exact bytes, and a literal is split where the next character
 * would otherwise be read as part of the escape.
 */
#include <iterator>
#include <ranges>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/Utf8.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

// Walks the range from start to end and copies its code points, so that a whole decoding can be
// compared in one EXPECT_EQ.
std::vector<char32_t> Decode(std::string_view text) {
    std::vector<char32_t> codePoints;
    for (const char32_t c : Utf8::CodePoints(text)) {
        codePoints.push_back(c);
    }
    return codePoints;
}

// Stands for ill-formed input in the expected lists, but also equals a properly encoded U+FFFD, so
// the decoded value alone can't tell the two apart.
constexpr char32_t kBad = Utf8CodePoints::kReplacement;

TEST(Utf8Test, CountsAndWalksCodePoints) {
    EXPECT_EQ(Utf8::Length("한국어 abc"), 7u);
    EXPECT_EQ(Utf8::Length(""), 0u);
    EXPECT_EQ(Decode("a한\xF0\x9F\x98\x80"), (std::vector<char32_t>{U'a', U'한', U'\U0001F600'}));
    // UTF-16 needs one unit each for the first two characters and a surrogate pair for U+1F600,
    // hence 4 units for 3 code points.
    EXPECT_EQ(Utf8::Utf16Length("a한\xF0\x9F\x98\x80"), 4u);

    const Utf8CodePoints range = Utf8::CodePoints("x한y");
    // A forward range may be walked more than once, which the test relies on: distance goes
    // through it first, then begin starts again.
    static_assert(std::ranges::forward_range<Utf8CodePoints>);
    EXPECT_EQ(std::ranges::distance(range), 3);
    auto it = range.begin();
    ++it;
    // Offsets count bytes, not code points: 'x' takes byte 0 and the Hangul syllable bytes 1 to 3.
    EXPECT_EQ(it.Offset(), 1u);
    EXPECT_EQ(it.ByteLength(), 3u);
    EXPECT_EQ(*it, U'한');
}

TEST(Utf8Test, IllFormedBytesBecomeOneReplacementPerMaximalSubpart) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<char32_t> expected;
    };
    // A cut-off sequence that was correct so far becomes one replacement: E2 82 before 'A' gives a
    // single kBad, and 'A' survives. Where the second byte is already not allowed after the lead,
    // the bytes are replaced one by one: ED A0 80 would be a surrogate, so it gives three.
    const Case cases[] = {
        {"lone continuation", "a\x80z", {U'a', kBad, U'z'}},
        {"overlong two-byte lead", "\xC0\xAF", {kBad, kBad}},
        {"truncated at the end", "a\xED\x95", {U'a', kBad}},
        {"truncated before ASCII",
         "\xE2\x82"
         "A",
         {kBad, U'A'}},
        {"surrogate", "\xED\xA0\x80", {kBad, kBad, kBad}},
        {"overlong three-byte", "\xE0\x80\xAF", {kBad, kBad, kBad}},
        {"above U+10FFFF", "\xF4\x90\x80\x80", {kBad, kBad, kBad, kBad}},
        {"four-byte cut short",
         "\xF0\x9F\x98"
         "!",
         {kBad, U'!'}},
        {"invalid lead", "\xFF\xFE", {kBad, kBad}},
        {"real replacement character", "\xEF\xBF\xBD", {kBad}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Decode(c.bytes), c.expected);
        EXPECT_EQ(Utf8::Length(c.bytes), c.expected.size());
        // Only the genuine U+FFFD row is valid, although it decodes to the same kBad as broken
        // input.
        EXPECT_EQ(Utf8::IsValid(c.bytes), std::string_view(c.name) == "real replacement character");
    }
    EXPECT_TRUE(Utf8::IsValid("한국어 abc \xF0\x9F\x98\x80"));
    EXPECT_FALSE(
        Utf8::IsValid("\xF0\x90\x80"
                      "A"));  // three bytes replaced, not an encoded U+FFFD
}

// Covers results of one, two, three and four bytes. Values that are not Unicode scalar values, a
// surrogate and one past U+10FFFF, are encoded as U+FFFD instead of failing.
TEST(Utf8Test, EncodesCodePoints) {
    EXPECT_EQ(Utf8::Encode(U'A'), "A");
    EXPECT_EQ(Utf8::Encode(U'é'), "\xC3\xA9");
    EXPECT_EQ(Utf8::Encode(U'한'), "\xED\x95\x9C");
    EXPECT_EQ(Utf8::Encode(U'\U0010FFFF'), "\xF4\x8F\xBF\xBF");
    EXPECT_EQ(Utf8::Encode(0xD800), "\xEF\xBF\xBD");
    EXPECT_EQ(Utf8::Encode(0x110000), "\xEF\xBF\xBD");
}

TEST(Utf8Test, CharacterClassesFollowDotNet) {
    struct Case {
        char32_t c;
        UnicodeCategory category;
        bool letter;
        bool digit;
        bool whiteSpace;
    };
    // A digit here is a DecimalDigitNumber and nothing else, so a circled one and a Roman numeral
    // are neither letter nor digit. White space doesn't follow from the category alone: tab and
    // U+0085 are Control yet count as white space, while U+200B is Format and does not.
    const Case cases[] = {
        {U'a', UnicodeCategory::LowercaseLetter, true, false, false},
        {U'Z', UnicodeCategory::UppercaseLetter, true, false, false},
        {U'한', UnicodeCategory::OtherLetter, true, false, false},
        {U'ㄱ', UnicodeCategory::OtherLetter, true, false, false},
        {U'漢', UnicodeCategory::OtherLetter, true, false, false},
        {U'ǅ', UnicodeCategory::TitlecaseLetter, true, false, false},
        {U'7', UnicodeCategory::DecimalDigitNumber, false, true, false},
        {U'٣', UnicodeCategory::DecimalDigitNumber, false, true, false},  // Arabic-Indic three
        {U'①', UnicodeCategory::OtherNumber, false, false, false},
        {U'Ⅻ', UnicodeCategory::LetterNumber, false, false, false},
        {U' ', UnicodeCategory::SpaceSeparator, false, false, true},
        {U'\t', UnicodeCategory::Control, false, false, true},
        {0x85, UnicodeCategory::Control, false, false, true},
        {0xA0, UnicodeCategory::SpaceSeparator, false, false, true},
        {0x3000, UnicodeCategory::SpaceSeparator, false, false, true},
        {0x2028, UnicodeCategory::LineSeparator, false, false, true},
        {0x200B, UnicodeCategory::Format, false, false, false},  // zero width space is no space
        {U'!', UnicodeCategory::OtherPunctuation, false, false, false},
        {U'₩', UnicodeCategory::CurrencySymbol, false, false, false},
        {0xD800, UnicodeCategory::Surrogate, false, false, false},
        {0xE000, UnicodeCategory::PrivateUse, false, false, false},
        {0x0378, UnicodeCategory::OtherNotAssigned, false, false, false},
        {0x110000, UnicodeCategory::OtherNotAssigned, false, false, false},
    };
    for (const Case& c : cases) {
        // The cast is needed because C++20 deletes the stream operator for char32_t on narrow
        // streams.
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<unsigned>(c.c));
        EXPECT_EQ(Utf8::GetCategory(c.c), c.category);
        EXPECT_EQ(Utf8::IsLetter(c.c), c.letter);
        EXPECT_EQ(Utf8::IsDigit(c.c), c.digit);
        EXPECT_EQ(Utf8::IsLetterOrDigit(c.c), c.letter || c.digit);
        EXPECT_EQ(Utf8::IsWhiteSpace(c.c), c.whiteSpace);
    }
}

TEST(Utf8Test, CaseMappingIsSimpleAndInvariant) {
    EXPECT_EQ(Utf8::ToUpperInvariant("abc xyz 123"), "ABC XYZ 123");
    // The last sigma of the word becomes the ordinary small sigma, not the word-final form, since
    // each code point is mapped without looking at its neighbours.
    EXPECT_EQ(Utf8::ToLowerInvariant("ÀÉÎ ΣΑΣ Привет"), "àéî σασ привет");
    EXPECT_EQ(Utf8::ToUpperInvariant("ßǆ한국어"), "ßǄ한국어");  // no special casing: ß stays one letter
    // An ill-formed byte comes out as the three bytes of U+FFFD, so the result can be longer than
    // the input.
    EXPECT_EQ(Utf8::ToUpperInvariant("a\xFF"
                                     "b"),
              "A\xEF\xBF\xBD"
              "B");
    EXPECT_EQ(Utf8::ToUpper(U'ı'), U'ı');  // the invariant culture leaves the Turkish i alone
    EXPECT_EQ(Utf8::ToLower(U'İ'), U'İ');
    EXPECT_EQ(Utf8::ToUpper(U'ᾳ'), U'ᾼ');  // the simple mapping, not the full "ΑΙ"
    EXPECT_EQ(Utf8::ToLower(U'Ω'), U'ω');
    // A lone surrogate passes through the single code point mapping unchanged.
    EXPECT_EQ(Utf8::ToLower(0xD800), 0xD800u);
}

TEST(Utf8Test, TrimRemovesUnicodeWhiteSpaceOnly) {
    EXPECT_EQ(Utf8::Trim("  a b \t\n"), "a b");
    EXPECT_EQ(Utf8::Trim("\xE3\x80\x80한국\xC2\xA0"), "한국");
    EXPECT_EQ(Utf8::Trim("\xE2\x80\x8Bx"), "\xE2\x80\x8Bx");  // U+200B stays
    EXPECT_EQ(Utf8::Trim(" \t "), "");
    EXPECT_EQ(Utf8::Trim(""), "");
    EXPECT_EQ(Utf8::TrimStart("  x  "), "x  ");
    EXPECT_EQ(Utf8::TrimEnd("  x  "), "  x");
    EXPECT_EQ(Utf8::TrimEnd("x \xE2\x82"), "x \xE2\x82");  // a broken tail is not white space
}

}  // namespace
}  // namespace Engine
