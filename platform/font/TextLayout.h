#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/font/FontStyle.h"
#include "platform/font/TextAnchor.h"
#include "platform/math/Color.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"

namespace Engine {

class Font;

/// How to lay a text out. Sizes are in layout units; `scale` turns them into output pixels (a
/// canvas's scale factor), and `rect` is already in output pixels (y up).
struct TextSettings {
    Font* font = nullptr;
    /// Em size in layout units.
    float fontSize = 14.0f;
    FontStyle fontStyle = FontStyle::Normal;
    Color color = Color::black;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    /// Multiplies the font's line height.
    float lineSpacing = 1.0f;
    bool richText = true;
    /// Output pixels per layout unit.
    float scale = 1.0f;
    /// The box the text is aligned in, output pixels. Wrapping uses its width.
    Rect rect;
    /// Lines and character positions only: no glyph is rasterised and no quad made (measuring).
    bool measureOnly = false;
};

/// One glyph to draw: a textured quad.
struct GlyphQuad {
    /// Output pixels, y up.
    Rect position;
    /// Texture coordinates in the atlas page (origin bottom-left).
    Rect uv;
    Color color;
    /// Page of the font's atlas (Font::atlas().pagePixels(page)).
    int page = 0;
};

struct TextLine {
    /// Offset in the shown text (tags removed) where the line starts, in code points.
    std::size_t firstCharacter = 0;
    std::size_t characterCount = 0;
    /// Output pixels: the baseline's y, the line's top y and its height; left x and width of its ink.
    float baseline = 0.0f;
    float top = 0.0f;
    float height = 0.0f;
    float x = 0.0f;
    float width = 0.0f;
};

/// The pen position before each shown code point (and one past the last), for carets.
struct CharacterPosition {
    Vector2 position;  ///< x of the left edge, y of the baseline, output pixels
    int line = 0;
};

struct TextLayoutResult {
    std::vector<GlyphQuad> quads;
    std::vector<TextLine> lines;
    /// One per shown code point plus one for the end of the text.
    std::vector<CharacterPosition> characters;
    /// The size the text wants in layout units: the widest line (no wrapping) and the height of
    /// every line.
    float preferredWidth = 0.0f;
    float preferredHeight = 0.0f;
    /// Lines dropped because they fell below the rectangle (VerticalWrapMode::Truncate).
    bool truncated = false;
};

/// Turns text into positioned glyph quads: rich-text runs (RichText), cmap lookup, advances and
/// pair kerning, line breaking at spaces and '\n' (words wider than a line break anywhere),
/// alignment in the rectangle, whole-line vertical truncation. Hangul syllables are precomposed
/// code points, so Korean needs no shaping beyond that. Characters missing from the font draw its
/// .notdef box. Glyph pixels are rasterised into the font's atlas as a side effect. Without a font
/// the result is empty.
class TextLayout {
public:
    static TextLayoutResult Layout(std::string_view text, const TextSettings& settings);
};

}  // namespace Engine
