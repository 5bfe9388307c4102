#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <boost/describe/class.hpp>

#include "platform/font/FontStyle.h"
#include "platform/font/GlyphAtlas.h"
#include "platform/reflect/ReflectDeclare.h"
#include "platform/scene/Object.h"

namespace Engine {

/// Vertical metrics of a font at one pixel size, y up from the baseline.
struct FontLineMetrics {
    /// Height above the baseline (positive).
    float ascender = 0.0f;
    /// Depth below the baseline (negative, as fonts give it).
    float descender = 0.0f;
    /// Baseline-to-baseline distance at line spacing 1.
    float lineHeight = 0.0f;
};

/// A TrueType/OpenType font (FreeType) with the glyph atlas its text is drawn from. Loaded by
/// `Resources::Load<Font>("Fonts/NanumGothic")` from .ttf or .otf files; `Font::Default()` is the
/// bundled NanumGothic.
///
/// Layout needs only metrics, which scale linearly with the size (read unhinted, in font units), so
/// a layout at any size or canvas scale is exact; pixels are rasterised on demand into the atlas at
/// the rounded pixel size. Glyph index 0 is the font's .notdef box, which is what a character the
/// font lacks draws as. Main thread only.
class Font : public Object {
public:
    Font();
    ~Font() override;

    /// Parses font file bytes; std::runtime_error with FreeType's reason when they are not a font.
    static std::unique_ptr<Font> FromMemory(std::string name, std::vector<std::uint8_t> bytes);
    /// The bundled font ("Fonts/NanumGothic" of the resource folder), cached per run. Null when it
    /// cannot be loaded; that is logged once per run.
    static Font* Default();
    /// The resource path Default() loads.
    static constexpr const char* kDefaultPath = "Fonts/NanumGothic";

    const std::string& familyName() const;
    const std::string& styleName() const;
    int unitsPerEm() const;

    /// The glyph index for a code point, 0 (.notdef) when the font has none.
    std::uint32_t GlyphIndex(char32_t codePoint) const;
    bool HasGlyph(char32_t codePoint) const { return GlyphIndex(codePoint) != 0; }

    FontLineMetrics LineMetrics(float pixelSize) const;
    /// Horizontal advance of a glyph, in pixels at `pixelSize` (bold adds the emboldening width).
    float Advance(std::uint32_t glyph, float pixelSize, FontStyle style = FontStyle::Normal) const;
    /// Kerning between two glyphs (negative pulls them together), pixels at `pixelSize`.
    float Kerning(std::uint32_t left, std::uint32_t right, float pixelSize) const;

    /// The glyph rasterised at `pixelSize` rounded to whole pixels (1 to 512) in `style`, added to
    /// the atlas on first use. Null only when the bitmap cannot fit on an atlas page.
    const AtlasGlyph* GetGlyph(std::uint32_t glyph, float pixelSize, FontStyle style = FontStyle::Normal);

    GlyphAtlas& atlas() { return atlas_; }
    const GlyphAtlas& atlas() const { return atlas_; }

private:
    struct Face;
    std::unique_ptr<Face> face_;
    GlyphAtlas atlas_;

    BOOST_DESCRIBE_CLASS(Font, (Object), (), (), ())
};

}  // namespace Engine

ENGINE_REFLECT_DECLARE(Engine::Font);
