/*
 * Checks text layout with the bundled Korean font, and the glyph atlas that layout fills. The
 * fixture loads the font and builds settings for a box; the tests lay out short strings and
 * examine the resulting lines, quads and preferred sizes. Layout rasterises glyphs into the font's
 * atlas as it meets them, and the atlas version shows whether that happened. Coordinates grow
 * upwards, in the box and in the atlas pages alike, so a first line has the largest y. The last
 * tests drive Font loading and GlyphAtlas directly with small made-up bitmaps.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/font/Font.h"
#include "platform/font/GlyphAtlas.h"
#include "platform/font/TextLayout.h"
#include "platform/host/HeadlessHost.h"
#include "platform/log/ScopedLogCapture.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Runtime.h"
#include "tests/support/ShippedResources.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

// The bundled font, read from the source tree's resource folder (scripts/fetch-fonts.sh fills it).
class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder has to be chosen before Load, which looks the font up in it.
        Engine::Testing::UseShippedResources();
        font = Resources::Load<Font>("Fonts/NanumGothic");
        ASSERT_NE(font, nullptr) << "run scripts/fetch-fonts.sh";
    }

    // The box starts at (100, 100) and not at the origin, so a layout that forgot to add the box's
    // position would fail the alignment checks.
    TextSettings Settings(float width, float height, TextAnchor alignment = TextAnchor::UpperLeft) const {
        TextSettings settings;
        settings.font = font;
        settings.fontSize = 20.0f;
        settings.alignment = alignment;
        settings.rect = Rect(100.0f, 100.0f, width, height);
        return settings;
    }

    // Declared before the runtime and so destroyed after it, which keeps capturing while the
    // runtime shuts down.
    ScopedLogCapture log;
    Runtime runtime;
    Font* font = nullptr;
};

TEST_F(TextLayoutTest, KoreanSyllablesHaveRealGlyphsInTheAtlas) {
    // The last one, U+D7A3, is the final precomposed Hangul syllable, so the far end of that block
    // is covered as well.
    for (char32_t syllable : {U'서', U'울', U'한', U'글', U'힣'}) {
        EXPECT_TRUE(font->HasGlyph(syllable)) << static_cast<int>(syllable);
    }
    // The later comparison needs at least one of these glyphs to be new to the atlas, because
    // glyphs already there leave the version alone.
    const std::uint64_t before = font->atlas().version();
    const TextLayoutResult layout = TextLayout::Layout("서울 한글", Settings(400.0f, 100.0f));
    ASSERT_EQ(layout.quads.size(), 4u);  // the space draws nothing
    EXPECT_GT(font->atlas().version(), before);
    ASSERT_GE(font->atlas().pageCount(), 1);
    // Each quad's atlas rectangle holds ink: a missing glyph would have left it blank.
    const int size = font->atlas().pageSize();
    for (const GlyphQuad& quad : layout.quads) {
        const auto pixels = font->atlas().pagePixels(quad.page);
        int ink = 0;
        // Texture coordinates are fractions of the page: 0.25 on a 512-pixel page is pixel 128.
        // Rounding matters because a product of 127.9999 would be cut to 127 by the cast alone.
        const int x0 = static_cast<int>(std::lround(quad.uv.x * static_cast<float>(size)));
        const int y0 = static_cast<int>(std::lround(quad.uv.y * static_cast<float>(size)));
        // At the default scale a quad is as large as its bitmap in the atlas, so its position size
        // also gives the number of pixels to scan.
        for (int y = y0; y < y0 + static_cast<int>(quad.position.height); ++y) {
            for (int x = x0; x < x0 + static_cast<int>(quad.position.width); ++x) {
                // Pages hold one byte per pixel, row after row; only pixels more than about half
                // covered count as ink.
                ink += pixels[static_cast<std::size_t>(y * size + x)] > 128 ? 1 : 0;
            }
        }
        EXPECT_GT(ink, 10);
    }
    // Laying the same text out again rasterises nothing new.
    const std::uint64_t after = font->atlas().version();
    // The same four syllables in another order, so each one has to be found in the atlas.
    TextLayout::Layout("한글 서울", Settings(400.0f, 100.0f));
    EXPECT_EQ(font->atlas().version(), after);
}

TEST_F(TextLayoutTest, WrapsAtSpacesAndBreaksLongWordsAnywhere) {
    // Measured in a box wide enough not to wrap, then used as the unit for the widths below, so
    // the test does not depend on the font's exact metrics.
    const float word = TextLayout::Layout("가나다", Settings(1000.0f, 1000.0f)).preferredWidth;
    ASSERT_GT(word, 0.0f);
    // Room for one word and a bit: every word goes on its own line.
    TextLayoutResult layout = TextLayout::Layout("가나다 가나다 가나다", Settings(word * 1.5f, 1000.0f));
    ASSERT_EQ(layout.lines.size(), 3u);
    for (const TextLine& line : layout.lines) {
        // A line of 1.5 words cannot hold two. The lower bound shows that a whole word stayed
        // together and was not split to fill the line.
        EXPECT_LE(line.width, word * 1.5f + 0.5f);
        EXPECT_GT(line.width, word * 0.9f);
    }
    EXPECT_GT(layout.lines[0].baseline, layout.lines[1].baseline);
    // A word longer than the line is cut where it must.
    layout = TextLayout::Layout("가나다라마바사아자차", Settings(word, 1000.0f));
    // Ten syllables in a line as wide as three similar ones have to break inside the word, since
    // there is no space to break at.
    EXPECT_GE(layout.lines.size(), 3u);
    // A hard break always starts a line; overflow mode never wraps.
    TextSettings overflow = Settings(word, 1000.0f);
    overflow.horizontalOverflow = HorizontalWrapMode::Overflow;
    layout = TextLayout::Layout("가나다 가나다\n가", overflow);
    ASSERT_EQ(layout.lines.size(), 2u);
    // The preferred width is that of the widest line, here the first; the short line after the
    // break adds nothing to it.
    EXPECT_NEAR(layout.preferredWidth, TextLayout::Layout("가나다 가나다", overflow).preferredWidth, 0.01f);
}

// Tries all nine anchors on one short line and compares its edges with the box. The same text is
// used each time, so only the position may differ.
TEST_F(TextLayoutTest, AlignsTheBlockInItsRectangle) {
    struct Case {
        TextAnchor anchor;
        int column;  // 0 left, 1 centre, 2 right
        int row;     // 0 top, 1 middle, 2 bottom
    };
    const Case cases[] = {
        {TextAnchor::UpperLeft, 0, 0},  {TextAnchor::UpperCenter, 1, 0},  {TextAnchor::UpperRight, 2, 0},
        {TextAnchor::MiddleLeft, 0, 1}, {TextAnchor::MiddleCenter, 1, 1}, {TextAnchor::MiddleRight, 2, 1},
        {TextAnchor::LowerLeft, 0, 2},  {TextAnchor::LowerCenter, 1, 2},  {TextAnchor::LowerRight, 2, 2}};
    // Must equal the rectangle that Settings builds, including its fixed origin. It spans x 100 to
    // 500 and y 100 to 300, with its centre at (300, 200).
    const Rect box(100.0f, 100.0f, 400.0f, 200.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.anchor));
        const TextLayoutResult layout = TextLayout::Layout("정답", Settings(box.width, box.height, c.anchor));
        ASSERT_EQ(layout.lines.size(), 1u);
        const TextLine& line = layout.lines[0];
        const float expectedX[] = {box.xMin(), box.center().x - line.width / 2.0f, box.xMax() - line.width};
        EXPECT_NEAR(line.x, expectedX[c.column], 1.0f);
        const float top = line.top;
        // The top is the larger y, so the height is subtracted to reach the bottom edge.
        const float bottom = line.top - line.height;
        if (c.row == 0) {
            EXPECT_NEAR(top, box.yMax(), 1.0f);
        } else if (c.row == 1) {
            EXPECT_NEAR((top + bottom) / 2.0f, box.center().y, 1.0f);
        } else {
            EXPECT_NEAR(bottom, box.yMin(), 1.0f);
        }
        for (const GlyphQuad& quad : layout.quads) {
            // Two units of slack, because a glyph's bitmap may reach slightly past the line's
            // measured width.
            EXPECT_GE(quad.position.xMin(), box.xMin() - 2.0f);
            EXPECT_LE(quad.position.xMax(), box.xMax() + 2.0f);
        }
    }
}

TEST_F(TextLayoutTest, TruncatesWholeLinesThatDoNotFit) {
    const TextLayoutResult one = TextLayout::Layout("가", Settings(400.0f, 1000.0f));
    const float lineHeight = one.lines.at(0).height;
    // Room for 2.2 lines: two fit whole, and the third is dropped rather than drawn in part.
    TextSettings settings = Settings(400.0f, lineHeight * 2.2f);
    TextLayoutResult layout = TextLayout::Layout("1\n2\n3\n4", settings);
    EXPECT_EQ(layout.lines.size(), 2u);
    EXPECT_TRUE(layout.truncated);
    // The preferred height still counts all four lines, so a caller can learn how tall the box
    // would have to be.
    EXPECT_NEAR(layout.preferredHeight, lineHeight * 4.0f, 0.5f);
    settings.verticalOverflow = VerticalWrapMode::Overflow;
    layout = TextLayout::Layout("1\n2\n3\n4", settings);
    EXPECT_EQ(layout.lines.size(), 4u);
    // Line spacing scales the distance between baselines.
    settings.lineSpacing = 2.0f;
    // Vertical overflow is still on from above, so both lines are kept however tall the spacing
    // makes them.
    layout = TextLayout::Layout("1\n2", settings);
    EXPECT_NEAR(layout.lines[0].baseline - layout.lines[1].baseline, lineHeight * 2.0f, 1.0f);
}

TEST_F(TextLayoutTest, RichTextColoursTheTaggedWordOnly) {
    TextSettings settings = Settings(400.0f, 100.0f);
    settings.color = Color::black;
    const TextLayoutResult layout = TextLayout::Layout("수도 <color=red>서울</color>", settings);
    // Two syllables on each side of the space; neither the space nor the tags produce quads, so
    // quads 2 and 3 are the tagged word.
    ASSERT_EQ(layout.quads.size(), 4u);
    EXPECT_EQ(layout.quads[0].color, Color::black);
    EXPECT_EQ(layout.quads[2].color, Color(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(layout.quads[3].color, Color(1.0f, 0.0f, 0.0f, 1.0f));
    // Without rich text the tags are printed.
    settings.richText = false;
    EXPECT_GT(TextLayout::Layout("수도 <color=red>서울</color>", settings).quads.size(), 4u);
}

TEST_F(TextLayoutTest, ScaleRendersLargerGlyphsInTheSameBox) {
    TextSettings settings = Settings(400.0f, 100.0f);
    const TextLayoutResult normal = TextLayout::Layout("가", settings);
    // Scale enlarges the drawn glyphs while the font size and the box stay as they were.
    settings.scale = 2.0f;
    const TextLayoutResult doubled = TextLayout::Layout("가", settings);
    ASSERT_EQ(normal.quads.size(), 1u);
    ASSERT_EQ(doubled.quads.size(), 1u);
    // The tolerance allows for bitmaps being whole pixels: the doubled glyph is rasterised afresh
    // and need not be exactly twice as tall.
    EXPECT_NEAR(doubled.quads[0].position.height, normal.quads[0].position.height * 2.0f, 2.0f);
    // Preferred sizes are in layout units, whatever the scale.
    EXPECT_NEAR(doubled.preferredWidth, normal.preferredWidth, 0.01f);
}

TEST_F(TextLayoutTest, MissingCharactersDrawTheNotdefBox) {
    const char32_t missing = U'\U0001F600';  // an emoji the font does not have
    ASSERT_FALSE(font->HasGlyph(missing));
    // The four bytes are the UTF-8 form of the same U+1F600 and must decode to one character,
    // hence one quad.
    const TextLayoutResult layout = TextLayout::Layout("\xF0\x9F\x98\x80", Settings(400.0f, 100.0f));
    ASSERT_EQ(layout.quads.size(), 1u);
    EXPECT_GT(layout.quads[0].position.width, 0.0f);
    // A single character gives more than one entry here, so the size of this list is not the
    // number of characters in the text.
    EXPECT_GT(layout.characters.size(), 1u);
}

// A null font is accepted input: the result has neither lines nor quads, and nothing is thrown.
TEST_F(TextLayoutTest, NoFontGivesAnEmptyLayout) {
    TextSettings settings = Settings(400.0f, 100.0f);
    settings.font = nullptr;
    const TextLayoutResult layout = TextLayout::Layout("가", settings);
    EXPECT_TRUE(layout.quads.empty());
    EXPECT_TRUE(layout.lines.empty());
}

TEST(FontTest, BadBytesAreAClearError) {
    EXPECT_THROW(Font::FromMemory("junk", {1, 2, 3, 4}), std::runtime_error);
}

TEST(FontTest, DefaultFontMissingLogsOnceAndGivesNull) {
    ScopedLogCapture log;
    // The temporary folder stands for an installation without the bundled font.
    Resources::SetFolder(::testing::TempDir());
    {
        Runtime runtime;
        EXPECT_EQ(Font::Default(), nullptr);
        EXPECT_EQ(Font::Default(), nullptr);
        // Two failed lookups but one error: the second call returns null without logging again.
        EXPECT_EQ(log.Sink().Texts(LogLevel::Error).size(), 1u);
    }
    // Done only after the first Runtime has ended. The new Runtime then finds the font, so the
    // earlier miss does not outlast the Runtime it happened in. It also puts the folder back for
    // later tests.
    Engine::Testing::UseShippedResources();
    Runtime runtime;
    EXPECT_NE(Font::Default(), nullptr);
}

// Fills a tiny atlas until it needs a second page, then tries the inputs that Add must answer
// without changing anything.
TEST(GlyphAtlasTest, OpensPagesWhenFullAndBumpsVersions) {
    GlyphAtlas atlas(32);
    const std::vector<std::uint8_t> bitmap(14 * 14, 200);
    std::vector<const AtlasGlyph*> glyphs;
    for (std::uint64_t key = 1; key <= 5; ++key) {
        const std::uint64_t before = atlas.version();
        const AtlasGlyph* glyph = atlas.Add(key, 14, 14, bitmap, 14, 0, 14);
        ASSERT_NE(glyph, nullptr);
        EXPECT_GT(atlas.version(), before);
        glyphs.push_back(glyph);
    }
    // 16 × 16 padded cells: four fit a 32-pixel page, the fifth opens a second page.
    EXPECT_EQ(atlas.pageCount(), 2);
    // Pages are numbered from 0, so page 1 is the second.
    EXPECT_EQ(atlas.Find(5)->page, 1);
    // The glyph's x and y point at its first real pixel, inside the padding: a position at the
    // cell's corner would read blank padding instead of 200.
    EXPECT_EQ(atlas.pagePixels(1)[static_cast<std::size_t>(atlas.Find(5)->y * 32 + atlas.Find(5)->x)], 200);
    // Adding a key again changes nothing; a bitmap larger than a page is refused.
    const std::uint64_t version = atlas.version();
    // The existing entry wins even though the last argument differs from the first call; the new
    // one is ignored.
    EXPECT_EQ(atlas.Add(1, 14, 14, bitmap, 14, 0, 0), atlas.Find(1));
    EXPECT_EQ(atlas.version(), version);
    const std::vector<std::uint8_t> huge(40 * 40, 1);
    // 40 pixels cannot fit a 32-pixel page, so opening another page would not help and Add returns
    // null.
    EXPECT_EQ(atlas.Add(9, 40, 40, huge, 40, 0, 0), nullptr);
    // A bitmap shorter than it claims is refused rather than read past its end.
    EXPECT_EQ(atlas.Add(10, 10, 10, std::span<const std::uint8_t>(bitmap.data(), 20), 10, 0, 0), nullptr);
    // Asking for a page that does not exist gives an empty span, not an error.
    EXPECT_TRUE(atlas.pagePixels(7).empty());
}

// Guards the row flip done while copying: bitmaps arrive top row first, but pages store the bottom
// row at the lower y.
TEST(GlyphAtlasTest, KeepsRowsBottomUp) {
    GlyphAtlas atlas(16);
    // Two rows, top row 255, bottom row 0, as a rasteriser gives them.
    const std::vector<std::uint8_t> bitmap{255, 255, 0, 0};
    const AtlasGlyph* glyph = atlas.Add(1, 2, 2, bitmap, 2, 0, 2);
    ASSERT_NE(glyph, nullptr);
    const auto pixels = atlas.pagePixels(0);
    // Index y * 16 + x is the glyph's lowest row; adding one to y moves up a row on the page.
    EXPECT_EQ(pixels[static_cast<std::size_t>(glyph->y * 16 + glyph->x)], 0);          // bottom row
    EXPECT_EQ(pixels[static_cast<std::size_t>((glyph->y + 1) * 16 + glyph->x)], 255);  // top row
}

}  // namespace
}  // namespace Engine
