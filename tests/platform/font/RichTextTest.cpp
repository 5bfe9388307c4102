/*
 * Compares the rich text parser's output with a table of expected runs, then checks tag stripping
 * and colour parsing by themselves. Each ParseCase pairs an input with its Pieces, and one loop
 * compares the run count first and then the text and style of each run. The rule behind the table
 * is that a tag which is unknown, unpaired or badly valued stays in the text as typed and changes
 * no style.
 */
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/font/RichText.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

// The constructor's defaults let a row give just what differs from plain text: {"c"} is an
// unstyled run, {"b", {}, true, true} is bold italic with no colour or size.
struct Piece {
    Piece(std::string text, std::optional<Color> color = {}, bool bold = false, bool italic = false,
          std::optional<float> size = {})
        : text(std::move(text)), color(color), bold(bold), italic(italic), size(size) {}
    std::string text;
    std::optional<Color> color;
    bool bold = false;
    bool italic = false;
    std::optional<float> size;
};

struct ParseCase {
    const char* name;
    std::string input;
    std::vector<Piece> expected;
};

const Color kRed{1.0f, 0.0f, 0.0f, 1.0f};

TEST(RichTextTest, HonoursWellFormedTagsAndShowsTheRestAsText) {
    // Refused tags join the text beside them, so "<b>bold" is one run, not two. In the crossed
    // case <i> pairs with the last </i>, which leaves "<b>" as plain text and "x</b>" as an italic
    // run.
    const std::vector<ParseCase> cases = {
        {"plain", "서울 관광", {{"서울 관광"}}},
        {"named colour", "수도는 <color=red>서울</color>입니다", {{"수도는 "}, {"서울", kRed}, {"입니다"}}},
        {"hex colour with alpha",
         "<color=#00ff0080>g</color>",
         {{"g", Color(0.0f, 1.0f, 0.0f, 128.0f / 255.0f)}}},
        {"hex colour without alpha", "<color=#FF0000>r</color>", {{"r", kRed}}},
        {"bold italic nested", "<b>a<i>b</i></b>c", {{"a", {}, true}, {"b", {}, true, true}, {"c"}}},
        {"size", "<size=30>big</size>", {{"big", {}, false, false, 30.0f}}},
        {"unknown tag is text", "<u>x</u>", {{"<u>x</u>"}}},
        {"unclosed tag is text", "<b>bold", {{"<b>bold"}}},
        {"stray closing tag is text", "a</b>", {{"a</b>"}}},
        {"bad colour value is text", "<color=nope>x</color>", {{"<color=nope>x</color>"}}},
        {"bad hex length is text", "<color=#ff00>x</color>", {{"<color=#ff00>x</color>"}}},
        {"bad size is text", "<size=-3>x</size>", {{"<size=-3>x</size>"}}},
        {"crossed tags: only the matching pair counts",
         "<b><i>x</b></i>",
         {{"<b>"}, {"x</b>", {}, false, true}}},
        {"lone angle bracket", "3 < 4 > 2", {{"3 < 4 > 2"}}},
        {"unterminated tag", "<color=red", {{"<color=red"}}},
        {"empty", "", {}},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<RichTextRun> runs = RichText::Parse(c.input);
        // Must stop here on a mismatch, since the loop below indexes both lists by the same i.
        ASSERT_EQ(runs.size(), c.expected.size());
        for (std::size_t i = 0; i < runs.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(runs[i].text, c.expected[i].text);
            // Presence is compared before the value, so a missing colour fails the check without
            // an empty optional being read.
            EXPECT_EQ(runs[i].color.has_value(), c.expected[i].color.has_value());
            if (runs[i].color && c.expected[i].color) {
                EXPECT_EQ(*runs[i].color, *c.expected[i].color);
            }
            EXPECT_EQ(runs[i].bold, c.expected[i].bold);
            EXPECT_EQ(runs[i].italic, c.expected[i].italic);
            EXPECT_EQ(runs[i].size, c.expected[i].size);
        }
    }
}

TEST(RichTextTest, StripTagsKeepsWhatIsShown) {
    EXPECT_EQ(RichText::StripTags("<color=red>부산</color>의 <b>명소</b>"), "부산의 명소");
    EXPECT_EQ(RichText::StripTags("<x>keep</x>"), "<x>keep</x>");
}

TEST(RichTextTest, ParsesColourNamesAndRefusesOthers) {
    EXPECT_EQ(RichText::ParseColor("blue"), Color(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_EQ(RichText::ParseColor("#0000FFff"), Color(0.0f, 0.0f, 1.0f, 1.0f));
    // Colour names are case-sensitive, while hex digits may mix cases as in the line above.
    EXPECT_FALSE(RichText::ParseColor("Blue").has_value());
    EXPECT_FALSE(RichText::ParseColor("#GG0000").has_value());
    EXPECT_FALSE(RichText::ParseColor("").has_value());
}

}  // namespace
}  // namespace Engine
