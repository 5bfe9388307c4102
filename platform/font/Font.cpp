/*
 * Wraps one FreeType face per Font, measures text with it and rasterises glyphs on demand into the
 * font's atlas. Bytes enter through the registered asset loader or FromMemory, which either yields
 * a usable scalable face or throws. Measurements work in unscaled font units and leave the face's
 * pixel size alone, while GetGlyph changes that size and records it in the shared Face. A Font
 * without a face answers with zeros, empty strings or null.
 */
#include "platform/font/Font.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_ADVANCES_H

#include "platform/log/LogConsole.h"
#include "platform/reflect/Reflect.h"
#include "platform/resources/AssetLoaders.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Runtime.h"

ENGINE_REFLECT_DEFINE(Engine::FontStyle);
ENGINE_REFLECT_DEFINE(Engine::Font);

namespace Engine {

namespace {

constexpr int kMinimumPixelSize = 1;
constexpr int kMaximumPixelSize = 512;

std::string FreeTypeError(FT_Error error) {
    // FT_Error_String returns null when FreeType was built without its message table, hence the
    // numeric fallback.
    const char* text = FT_Error_String(error);
    return text ? text : "FreeType error " + std::to_string(error);
}

// Sizes snap to whole pixels so that close sizes share atlas entries: 11.6 and 12.4 both give 12,
// 0.2 gives 1 and 600 gives 512.
int RoundedPixelSize(float pixelSize) {
    if (!std::isfinite(pixelSize)) {
        return kMinimumPixelSize;
    }
    return std::clamp(static_cast<int>(std::lround(pixelSize)), kMinimumPixelSize, kMaximumPixelSize);
}

// Synthetic bold widens the outline by this fraction of the em on each side's sum.
float BoldStrength(float pixelSize) {
    // At 48 pixels this is 2 pixels. Advance and GetGlyph both use it, so spacing grows along with
    // the thickened shape.
    return pixelSize / 24.0f;
}

}  // namespace

struct Font::Face {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    std::vector<std::uint8_t> bytes;  // FreeType reads the file from memory for the face's life
    std::string family;
    std::string style;
    // Zero is below the smallest allowed size, so the first glyph rasterised always sets the size.
    int currentPixelSize = 0;

    // The face goes before the library that owns it, and `bytes` is freed only after this body,
    // while nothing reads it any more. The null checks cover a Face abandoned halfway when
    // FromMemory throws.
    ~Face() {
        if (face) {
            FT_Done_Face(face);
        }
        if (library) {
            FT_Done_FreeType(library);
        }
    }
};

Font::Font() = default;
Font::~Font() = default;

std::unique_ptr<Font> Font::FromMemory(std::string name, std::vector<std::uint8_t> bytes) {
    auto face = std::make_unique<Face>();
    // The bytes must reach their final home before the face is opened, because FreeType keeps the
    // pointer. Moving the unique_ptr later does not move them.
    face->bytes = std::move(bytes);
    if (const FT_Error error = FT_Init_FreeType(&face->library)) {
        throw std::runtime_error("FreeType cannot start: " + FreeTypeError(error));
    }
    if (const FT_Error error = FT_New_Memory_Face(face->library, face->bytes.data(),
                                                  static_cast<FT_Long>(face->bytes.size()), 0, &face->face)) {
        throw std::runtime_error("not a font file: " + FreeTypeError(error));
    }
    // The em size divides every measurement below, so a zero is refused here once instead of in
    // each method.
    if (!FT_IS_SCALABLE(face->face) || face->face->units_per_EM == 0) {
        throw std::runtime_error("only scalable (outline) fonts are supported");
    }
    face->family = face->face->family_name ? face->face->family_name : "";
    face->style = face->face->style_name ? face->face->style_name : "";
    auto font = std::make_unique<Font>();
    font->SetName(std::move(name));
    font->face_ = std::move(face);
    return font;
}

Font* Font::Default() {
    Runtime* runtime = Runtime::Current();
    if (!runtime) {
        return nullptr;
    }
    // Remembered per run: one load (and at most one logged failure) however often text asks.
    struct Memo {
        std::uint64_t runId = 0;
        Ref<Font> font;
        bool failed = false;
    };
    static Memo memo;
    // A new run forgets both the font and an earlier failure, so loading is tried again.
    if (memo.runId != runtime->runId()) {
        memo = Memo{runtime->runId(), nullptr, false};
    }
    if (Font* font = memo.font.get()) {
        return font;
    }
    // A null font alone could mean "not tried yet"; the flag tells a failed load apart and stops
    // repeated attempts.
    if (memo.failed) {
        return nullptr;
    }
    std::string why;
    auto* font = dynamic_cast<Font*>(Resources::TryLoad(kDefaultPath, TypeOf<Font>(), &why));
    if (!font) {
        memo.failed = true;
        LogConsole::Error("The default font '" + std::string(kDefaultPath) +
                          "' cannot be loaded (run scripts/fetch-fonts.sh): " + why);
        return nullptr;
    }
    memo.font = font;
    return font;
}

const std::string& Font::familyName() const {
    static const std::string empty;
    return face_ ? face_->family : empty;
}

const std::string& Font::styleName() const {
    static const std::string empty;
    return face_ ? face_->style : empty;
}

int Font::unitsPerEm() const {
    return face_ ? face_->face->units_per_EM : 0;
}

// Index 0 is the font's missing-glyph shape, returned when the character has no mapping.
std::uint32_t Font::GlyphIndex(char32_t codePoint) const {
    return face_ ? FT_Get_Char_Index(face_->face, static_cast<FT_ULong>(codePoint)) : 0;
}

FontLineMetrics Font::LineMetrics(float pixelSize) const {
    if (!face_) {
        return {};
    }
    // Pixels per font unit: with 1000 units per em at size 20 it is 0.02, so an ascender of 800
    // becomes 16 and a descender of -200 becomes -4.
    const float unit = pixelSize / static_cast<float>(face_->face->units_per_EM);
    FontLineMetrics metrics;
    metrics.ascender = static_cast<float>(face_->face->ascender) * unit;
    metrics.descender = static_cast<float>(face_->face->descender) * unit;
    metrics.lineHeight = static_cast<float>(face_->face->height) * unit;
    // Some fonts give no line height. The descender is normally negative, so subtracting it adds
    // the depth below the baseline: 16 - (-4) = 20.
    if (metrics.lineHeight <= 0.0f) {
        metrics.lineHeight = metrics.ascender - metrics.descender;
    }
    return metrics;
}

float Font::Advance(std::uint32_t glyph, float pixelSize, FontStyle style) const {
    if (!face_) {
        return 0.0f;
    }
    FT_Fixed advance = 0;
    // FT_LOAD_NO_SCALE returns font units, so the result is unhinted and independent of the size
    // last set on the face. An advance of 500 in a 1000-unit em gives 12 pixels at size 24, or 13
    // in bold.
    if (FT_Get_Advance(face_->face, glyph, FT_LOAD_NO_SCALE, &advance) != 0) {
        return 0.0f;
    }
    float pixels = static_cast<float>(advance) * pixelSize / static_cast<float>(face_->face->units_per_EM);
    if (IsBold(style)) {
        pixels += BoldStrength(pixelSize);
    }
    return pixels;
}

float Font::Kerning(std::uint32_t left, std::uint32_t right, float pixelSize) const {
    if (!face_ || !FT_HAS_KERNING(face_->face) || left == 0 || right == 0) {
        return 0.0f;
    }
    FT_Vector kerning{0, 0};
    // Unscaled kerning is in font units too; a negative result pulls the pair together.
    if (FT_Get_Kerning(face_->face, left, right, FT_KERNING_UNSCALED, &kerning) != 0) {
        return 0.0f;
    }
    return static_cast<float>(kerning.x) * pixelSize / static_cast<float>(face_->face->units_per_EM);
}

const AtlasGlyph* Font::GetGlyph(std::uint32_t glyph, float pixelSize, FontStyle style) {
    if (!face_) {
        return nullptr;
    }
    const int pixels = RoundedPixelSize(pixelSize);
    // The glyph takes bits 0 to 31, the pixel size 32 to 47 and the style the bits from 48. The
    // size limit of 512 keeps the fields from overlapping.
    const std::uint64_t key = static_cast<std::uint64_t>(glyph) | (static_cast<std::uint64_t>(pixels) << 32) |
                              (static_cast<std::uint64_t>(style) << 48);
    if (const AtlasGlyph* found = atlas_.Find(key)) {
        return found;
    }
    FT_Face face = face_->face;
    // The size is state on the face, so it is set only when it changes, and recorded only after
    // success so that a failure is retried.
    if (face_->currentPixelSize != pixels) {
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels)) != 0) {
            return nullptr;
        }
        face_->currentPixelSize = pixels;
    }
    // A zero-sized entry under the same key lets later lookups find a blank glyph without loading
    // it again.
    const auto empty = [&] { return atlas_.Add(key, 0, 0, {}, 0, 0, 0); };
    // Skipping embedded bitmaps keeps the glyph an outline, which the bold and italic steps need.
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT) != 0) {
        // A damaged glyph draws as nothing rather than stopping the text.
        return empty();
    }
    FT_GlyphSlot slot = face->glyph;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        // Styling must come before rendering, since it edits the outline. FreeType's outline units
        // are 1/64 pixel, so at 24 pixels the strength of 1 becomes 64.
        if (IsBold(style)) {
            FT_Outline_Embolden(&slot->outline,
                                static_cast<FT_Pos>(BoldStrength(static_cast<float>(pixels)) * 64.0f));
        }
        if (IsItalic(style)) {
            // About 12 degrees of slant, the usual oblique.
            FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};
            // The matrix is 16.16 fixed point: 0x366A is about 0.213, so a point 10 pixels above
            // the baseline moves about 2.1 right while the baseline stays put.
            FT_Outline_Transform(&slot->outline, &shear);
        }
    }
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) {
        return empty();
    }
    const FT_Bitmap& bitmap = slot->bitmap;
    const int width = static_cast<int>(bitmap.width);
    const int height = static_cast<int>(bitmap.rows);
    // Spaces end here with no pixels. A positive pitch means rows run top to bottom, which the
    // span below relies on for its start and length.
    if (width == 0 || height == 0 || bitmap.pitch <= 0 || bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) {
        return empty();
    }
    const std::span<const std::uint8_t> coverage(
        bitmap.buffer, static_cast<std::size_t>(bitmap.pitch) * static_cast<std::size_t>(height));
    // The pitch goes along because rows may be padded beyond the width. The coverage belongs to
    // the glyph slot and lasts only until the next glyph is loaded.
    return atlas_.Add(key, width, height, coverage, bitmap.pitch, slot->bitmap_left, slot->bitmap_top);
}

namespace {

// Keeps the extension: "fonts/a.ttf" becomes "a.ttf".
std::string AssetName(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Registered at start-up so any program linking the engine loads fonts from the resource folder.
const bool registeredLoader = [] {
    AssetLoaders::Register<Font>(
        {".ttf", ".otf"},
        [](const std::string&, std::vector<std::uint8_t> bytes) -> std::shared_ptr<const void> {
            // The face is made on the main thread (FreeType objects stay there); the bytes travel.
            return std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
        },
        [](const std::string&, const std::string& path, const std::shared_ptr<const void>& decoded,
           AssetLoadContext&) {
            const auto& bytes = *static_cast<const std::vector<std::uint8_t>*>(decoded.get());
            // The decoded bytes are shared and const, so FromMemory receives its own copy, which
            // the Font then keeps.
            return LoadedAsset{Font::FromMemory(AssetName(path), bytes), nullptr};
        });
    // The value only gives the initialiser something to store; running the lambda is what
    // registers the loader.
    return true;
}();

}  // namespace

}  // namespace Engine
