/*
 * Builds a list of glyphs from the text, cuts it into lines and turns those into quads, line boxes
 * and caret positions. Runs of one style give each code point its size, colour and advance; lines
 * are then index ranges over that list. Each step reads what the one before stored, so advances
 * with kerning must be final before breaking, and line widths before alignment. The work is done
 * in output pixels, and only the preferred sizes are divided back by the scale.
 */
#include "platform/font/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/font/Font.h"
#include "platform/font/RichText.h"
#include "platform/reflect/Reflect.h"
#include "platform/text/Utf8.h"

ENGINE_REFLECT_DEFINE(Engine::TextAnchor);
ENGINE_REFLECT_DEFINE(Engine::HorizontalWrapMode);
ENGINE_REFLECT_DEFINE(Engine::VerticalWrapMode);

namespace Engine {

namespace {

struct Glyph {
    char32_t codePoint = 0;
    std::uint32_t index = 0;
    float pixelSize = 0.0f;
    FontStyle style = FontStyle::Normal;
    Color color;
    float advance = 0.0f;
    float x = 0.0f;  // pen position within its line, before alignment
};

struct Line {
    std::size_t first = 0;
    std::size_t count = 0;  // glyphs on the line, trailing spaces and the '\n' included
    float width = 0.0f;     // ink width: trailing spaces do not count
    float ascender = 0.0f;
    float lineHeight = 0.0f;
};

bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\u3000';
}

bool IsBreak(char32_t c) {
    return c == U'\n';
}

// Drawn nothing, occupy nothing: carriage returns and other control characters.
bool IsIgnored(char32_t c) {
    return c != U'\n' && c != U'\t' && c < 0x20;
}

float SnapPixel(float value) {
    return std::round(value);
}

}  // namespace

TextLayoutResult TextLayout::Layout(std::string_view text, const TextSettings& settings) {
    TextLayoutResult result;
    Font* font = settings.font;
    if (!font || !font->IsAlive()) {
        return result;
    }
    const float scale = std::isfinite(settings.scale) && settings.scale > 0.0f ? settings.scale : 1.0f;
    const float baseSize =
        std::isfinite(settings.fontSize) && settings.fontSize > 0.0f ? settings.fontSize : 1.0f;
    const float spacing = std::isfinite(settings.lineSpacing) ? settings.lineSpacing : 1.0f;

    std::vector<RichTextRun> runs;
    if (settings.richText) {
        runs = RichText::Parse(text);
    } else if (!text.empty()) {
        runs.push_back(RichTextRun{std::string(text), std::nullopt, false, false, std::nullopt});
    }

    // Glyphs with their advances, kerning folded into the advance of the left glyph.
    std::vector<Glyph> glyphs;
    for (const RichTextRun& run : runs) {
        const FontStyle style =
            MakeFontStyle(run.bold || IsBold(settings.fontStyle), run.italic || IsItalic(settings.fontStyle));
        const float pixelSize = (run.size ? *run.size : baseSize) * scale;
        Color color = run.color ? *run.color : settings.color;
        if (run.color) {
            color.a *= settings.color.a;  // a fading label fades its coloured words too
        }
        for (char32_t c : Utf8::CodePoints(run.text)) {
            // An ignored character gets no Glyph, hence no caret position, and it does not count
            // in firstCharacter: "a\r\nb" gives the three glyphs a, '\n' and b.
            if (IsIgnored(c)) {
                continue;
            }
            Glyph glyph;
            glyph.codePoint = c;
            glyph.pixelSize = pixelSize;
            glyph.style = style;
            glyph.color = color;
            if (c == U'\t') {
                // A tab is a fixed advance of four spaces, not a jump to a tab stop: with a 5
                // pixel space it adds 20 pixels wherever it stands.
                glyph.index = font->GlyphIndex(U' ');
                glyph.advance = font->Advance(glyph.index, pixelSize, style) * 4.0f;
            } else if (!IsBreak(c)) {
                glyph.index = font->GlyphIndex(c);
                glyph.advance = font->Advance(glyph.index, pixelSize, style);
            }
            if (!glyphs.empty()) {
                Glyph& previous = glyphs.back();
                // Pairs kern only within one pixel size and never across a '\n'; a change of style
                // alone does not stop it. With an advance of 10 and kerning of -1 the next glyph
                // starts 9 pixels on.
                if (previous.pixelSize == pixelSize && !IsBreak(previous.codePoint) && !IsBreak(c)) {
                    previous.advance += font->Kerning(previous.index, glyph.index, pixelSize);
                }
            }
            glyphs.push_back(glyph);
        }
    }

    // Preferred width: the widest hard line, unwrapped.
    {
        float lineWidth = 0.0f;
        float widest = 0.0f;
        for (const Glyph& glyph : glyphs) {
            if (IsBreak(glyph.codePoint)) {
                lineWidth = 0.0f;
                continue;
            }
            // Trailing spaces count here, unlike in Line::width.
            lineWidth += glyph.advance;
            widest = std::max(widest, lineWidth);
        }
        result.preferredWidth = widest / scale;
    }

    // Line breaking.
    const bool wrap = settings.horizontalOverflow == HorizontalWrapMode::Wrap;
    // The extra 0.01 absorbs rounding in the summed advances, so a tiny excess does not wrap a
    // text that fits. With an infinite limit only '\n' ends a line.
    const float limit =
        wrap ? std::max(settings.rect.width, 0.0f) + 0.01f : std::numeric_limits<float>::infinity();
    std::vector<Line> lines;
    Line line;
    float pen = 0.0f;
    std::size_t breakAfter = std::numeric_limits<std::size_t>::max();  // index of the last space
    // Right edge of the last glyph that is neither space nor '\n'. It reads x, so the line's
    // glyphs must have been placed first.
    const auto inkWidth = [&](const Line& l) {
        float width = 0.0f;
        float running = 0.0f;
        for (std::size_t i = l.first; i < l.first + l.count; ++i) {
            running = glyphs[i].x + glyphs[i].advance;
            if (!IsSpace(glyphs[i].codePoint) && !IsBreak(glyphs[i].codePoint)) {
                width = running;
            }
        }
        return width;
    };
    const auto closeLine = [&](std::size_t next) {
        line.count = next - line.first;
        line.width = inkWidth(line);
        lines.push_back(line);
        line = Line{};
        line.first = next;
        pen = 0.0f;
        breakAfter = std::numeric_limits<std::size_t>::max();
    };
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        Glyph& glyph = glyphs[i];
        if (IsBreak(glyph.codePoint)) {
            glyph.x = pen;
            closeLine(i + 1);
            continue;
        }
        const bool space = IsSpace(glyph.codePoint);
        // Spaces never trigger a break; they hang past the edge. The first glyph of a line stays
        // even if it is wider than the box, otherwise an empty line would come before it.
        if (!space && pen + glyph.advance > limit && i > line.first) {
            if (breakAfter != std::numeric_limits<std::size_t>::max()) {
                // Break after the last space: the word in progress moves down.
                const std::size_t next = breakAfter + 1;
                closeLine(next);
                // These glyphs were placed on the closed line and must move to the start of the
                // new one. With advances of 10 and a limit of 50.01, "ab cdef" overflows at e (50
                // + 10): the line closes after the space with width 20, c and d move to 0 and 10,
                // and e lands at 20.
                for (std::size_t k = next; k < i; ++k) {
                    glyphs[k].x = pen;
                    pen += glyphs[k].advance;
                }
            } else {
                closeLine(i);  // a word wider than the line breaks where it must
            }
        }
        glyph.x = pen;
        pen += glyph.advance;
        if (space) {
            breakAfter = i;
        }
    }
    // Closes the last line even when it is empty, so there is at least one line: an empty text has
    // one empty line, and a final '\n' adds one too.
    closeLine(glyphs.size());

    // Line metrics: the tallest size on each line (an empty line takes the base size).
    const FontLineMetrics baseMetrics = font->LineMetrics(baseSize * scale);
    for (Line& l : lines) {
        l.ascender = baseMetrics.ascender;
        l.lineHeight = baseMetrics.lineHeight;
        bool any = false;
        for (std::size_t i = l.first; i < l.first + l.count; ++i) {
            if (IsBreak(glyphs[i].codePoint)) {
                continue;
            }
            const FontLineMetrics metrics = font->LineMetrics(glyphs[i].pixelSize);
            // The first glyph replaces the base metrics instead of being compared with them, so a
            // line wholly in a smaller size is not held at the base height.
            if (!any) {
                l.ascender = metrics.ascender;
                l.lineHeight = metrics.lineHeight;
                any = true;
            } else {
                l.ascender = std::max(l.ascender, metrics.ascender);
                l.lineHeight = std::max(l.lineHeight, metrics.lineHeight);
            }
        }
    }
    float totalHeight = 0.0f;
    for (const Line& l : lines) {
        totalHeight += l.lineHeight * spacing;
    }
    result.preferredHeight = totalHeight / scale;

    // Vertical truncation keeps whole lines that fit inside the rectangle.
    std::size_t kept = lines.size();
    if (settings.verticalOverflow == VerticalWrapMode::Truncate) {
        float used = 0.0f;
        kept = 0;
        for (const Line& l : lines) {
            // Half a pixel of tolerance absorbs rounding. With lines of 20 and a box of 40, two
            // lines fit (40 <= 40.5) and the third (60) ends the count. A box too low for the
            // first line keeps none.
            if (used + l.lineHeight * spacing > settings.rect.height + 0.5f) {
                break;
            }
            used += l.lineHeight * spacing;
            ++kept;
        }
        result.truncated = kept < lines.size();
    }
    float blockHeight = 0.0f;
    for (std::size_t i = 0; i < kept; ++i) {
        blockHeight += lines[i].lineHeight * spacing;
    }

    const Rect& box = settings.rect;
    // Depends on the order of the TextAnchor values: LowerCenter is 7, so column is 7 % 3 = 1 and
    // row is 7 / 3 = 2.
    const int anchor = static_cast<int>(settings.alignment);
    const int column = anchor % 3;  // 0 left, 1 centre, 2 right
    const int row = anchor / 3;     // 0 upper, 1 middle, 2 lower
    float top = box.yMax();
    if (row == 1) {
        top = box.center().y + blockHeight / 2.0f;
    } else if (row == 2) {
        top = box.yMin() + blockHeight;
    }

    std::size_t shownIndex = 0;
    float lastBaseline = top - baseMetrics.ascender;
    float lastX = box.xMin();
    for (std::size_t li = 0; li < lines.size(); ++li) {
        const Line& l = lines[li];
        const float height = l.lineHeight * spacing;
        // Extra line spacing is split evenly above and below the text. With top 100, ascender 16,
        // line height 20 and spacing 1.5, the height is 30 and the baseline is 100 - 16 - 5 = 79.
        const float baseline = SnapPixel(top - l.ascender - (height - l.lineHeight) / 2.0f);
        float x = box.xMin();
        if (column == 1) {
            x = box.center().x - l.width / 2.0f;
        } else if (column == 2) {
            x = box.xMax() - l.width;
        }
        x = SnapPixel(x);
        const bool shown = li < kept;
        if (shown) {
            result.lines.push_back(TextLine{shownIndex, l.count, baseline, top, height, x, l.width});
        }
        for (std::size_t i = l.first; i < l.first + l.count; ++i) {
            const Glyph& glyph = glyphs[i];
            if (shown) {
                result.characters.push_back(
                    CharacterPosition{{x + glyph.x, baseline}, static_cast<int>(result.lines.size() - 1)});
            }
            ++shownIndex;
            // The caret position was recorded above, so spaces and '\n' have one as well.
            // Measuring stops here, before GetGlyph is asked for an image.
            if (!shown || settings.measureOnly || IsBreak(glyph.codePoint) || IsSpace(glyph.codePoint)) {
                continue;
            }
            const AtlasGlyph* image = font->GetGlyph(glyph.index, glyph.pixelSize, glyph.style);
            if (!image || image->width == 0 || image->height == 0) {
                continue;
            }
            GlyphQuad quad;
            // y points up and the rectangle starts at its bottom edge: with baseline 79, bearingY
            // 12 and an image 15 high, the quad runs from 76 to 91.
            quad.position = Rect(SnapPixel(x + glyph.x) + static_cast<float>(image->bearingX),
                                 baseline + static_cast<float>(image->bearingY - image->height),
                                 static_cast<float>(image->width), static_cast<float>(image->height));
            quad.uv = image->uv;
            quad.color = glyph.color;
            quad.page = image->page;
            result.quads.push_back(quad);
        }
        if (shown) {
            lastBaseline = baseline;
            lastX = x + (l.count > 0 ? glyphs[l.first + l.count - 1].x + glyphs[l.first + l.count - 1].advance
                                     : 0.0f);
            if (l.count > 0 && IsBreak(glyphs[l.first + l.count - 1].codePoint)) {
                // After a '\n' the end of the text is at the start of the next line.
                lastX = box.xMin();
                lastBaseline = baseline - height;
            }
        }
        top -= height;
    }
    // The end-of-text position is added only when no line was dropped; an untruncated result
    // therefore has one more caret position than glyphs, and an empty text has exactly one.
    if (kept == lines.size()) {
        result.characters.push_back(
            CharacterPosition{{lastX, lastBaseline}, std::max(0, static_cast<int>(result.lines.size()) - 1)});
    }
    return result;
}

}  // namespace Engine
