/*
 * Turns a label's fields into a laid-out block of glyphs and hands the quads to a mesh builder.
 * Settings gathers the fields, the rectangle and the pixel scale into one TextSettings, growing
 * the font size through FittedSize when the reader's scale is above 1. CachedLayout lays that out
 * in pixels along the rectangle's own axes; Populate divides the result back into local units for
 * drawing, while Layout maps a copy to the screen. Two mutable caches, one for the fitted size and
 * one for the layout, keep an unchanged label cheap.
 */
#include "platform/ui/Text.h"

#include <cmath>

#include "platform/core/Time.h"
#include "platform/log/LogConsole.h"
#include "platform/reflect/Reflect.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIDrawList.h"

ENGINE_REFLECT_DEFINE(Engine::Text);

namespace Engine {

// An assigned font that is gone gives null instead of falling back to the default. Both failures
// share one flag, so a label logs at most one of the two messages.
Font* Text::activeFont() const {
    if (font.WasAssigned()) {
        Font* chosen = font.get();
        if (!chosen && !reportedMissing_) {
            reportedMissing_ = true;
            LogConsole::Error("Text on '" + (sceneObject() ? sceneObject()->name() : std::string()) +
                              "': its font is gone; nothing is drawn");
        }
        return chosen;
    }
    Font* fallback = Font::Default();
    if (!fallback && !reportedMissing_) {
        reportedMissing_ = true;
        LogConsole::Error("Text on '" + (sceneObject() ? sceneObject()->name() : std::string()) +
                          "': no font is available; nothing is drawn");
    }
    return fallback;
}

TextSettings Text::Settings(float& pixelScale) const {
    TextSettings settings;
    settings.font = activeFont();
    settings.fontSize = static_cast<float>(fontSize > 0 ? fontSize : 1);
    settings.fontStyle = fontStyle;
    settings.color = color;
    settings.alignment = alignment;
    settings.horizontalOverflow = horizontalOverflow;
    settings.verticalOverflow = verticalOverflow;
    settings.lineSpacing = lineSpacing;
    settings.richText = supportRichText;
    pixelScale = 1.0f;
    if (const RectTransform* rect = rectTransform()) {
        // Only the x scale is used, for both axes, and its sign is dropped. A zero, tiny or
        // non-finite scale counts as 1, because Layout and Populate later divide by it. At scale 2
        // a rectangle 100 wide is laid out 200 pixels wide.
        const float scale = std::fabs(rect->lossyScale().x);
        pixelScale = std::isfinite(scale) && scale > 1e-4f ? scale : 1.0f;
        const Rect local = rect->rect();
        // Laid out at pixel resolution in the rectangle's own axes, then mapped back on drawing.
        settings.rect = Rect(local.x * pixelScale, local.y * pixelScale, local.width * pixelScale,
                             local.height * pixelScale);
    }
    settings.scale = pixelScale;
    // Must come last: FittedSize measures against the rectangle and scale set above and uses these
    // settings, still at the label's own size, as its cache key.
    if (const float reader = readerScale(); reader > 1.0f && settings.font && !text.empty()) {
        settings.fontSize = FittedSize(settings, reader);
    }
    return settings;
}

namespace {

bool SameColor(const Color& a, const Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Decides whether either cache may be reused, so a new setting that affects layout has to be
// compared here too, or stale results are kept. measureOnly is left out because only FittedSize's
// trial sets it, and the trial is never stored as a key.
bool SameSettings(const TextSettings& a, const TextSettings& b) {
    return a.font == b.font && a.fontSize == b.fontSize && a.fontStyle == b.fontStyle &&
           SameColor(a.color, b.color) && a.alignment == b.alignment &&
           a.horizontalOverflow == b.horizontalOverflow && a.verticalOverflow == b.verticalOverflow &&
           a.lineSpacing == b.lineSpacing && a.richText == b.richText && a.scale == b.scale &&
           a.rect == b.rect;
}

}  // namespace

namespace {

float& ReaderScale() {
    static float scale = 1.0f;
    return scale;
}

/// Every line of the layout inside `box` (output pixels), half a pixel of rounding allowed.
bool LinesInside(const TextLayoutResult& layout, const Rect& box) {
    if (layout.truncated) {
        return false;
    }
    constexpr float slack = 0.5f;
    for (const TextLine& line : layout.lines) {
        // The y axis points up, so a line's bottom is top minus height. With the box starting at
        // 0, a bottom of -0.4 passes and -0.6 fails.
        if (line.x < box.xMin() - slack || line.x + line.width > box.xMax() + slack ||
            line.top > box.yMax() + slack || line.top - line.height < box.yMin() - slack) {
            return false;
        }
    }
    return true;
}

}  // namespace

void Text::SetReaderScale(float scale) {
    ReaderScale() = std::isfinite(scale) && scale > 1.0f ? scale : 1.0f;
}

float Text::readerScale() {
    return ReaderScale();
}

float Text::shownFontSize() const {
    float pixelScale = 1.0f;
    return Settings(pixelScale).fontSize;
}

float Text::FittedSize(const TextSettings& settings, float reader) const {
    if (fitCached_ && fitReader_ == reader && fitText_ == text && SameSettings(fitSettings_, settings)) {
        return fitSize_;
    }
    // Tried from the largest down: the first that fits is the answer, the label's own size the
    // floor (a label that does not fit at its own size is its author's to mend, not the reader's).
    float fitted = settings.fontSize;
    TextSettings trial = settings;
    trial.measureOnly = true;
    trial.verticalOverflow = VerticalWrapMode::Overflow;
    // For size 14 and a reader scale of 1.5 this tries 21, 20 and so on down to 15. With a scale
    // of 1.05 the start is already 14, so nothing is tried and 14 stays.
    for (float size = std::floor(settings.fontSize * reader); size > settings.fontSize; size -= 1.0f) {
        trial.fontSize = size;
        if (LinesInside(TextLayout::Layout(text, trial), trial.rect)) {
            fitted = size;
            break;
        }
    }
    // Stored even when no larger size fitted, so a failed search is not repeated on each draw.
    fitCached_ = true;
    fitText_ = text;
    fitSettings_ = settings;
    fitReader_ = reader;
    fitSize_ = fitted;
    return fitted;
}

const TextLayoutResult& Text::CachedLayout(const TextSettings& settings) const {
    const InstanceId fontId = settings.font ? settings.font->GetInstanceID() : 0;
    // Read before laying out: if the layout itself moves the atlas to a new generation, the stored
    // key is already old and the next call lays out again.
    const std::uint64_t generation = settings.font ? settings.font->atlas().generation() : 0;
    if (layoutCached_ && layoutKey_.text == text && layoutKey_.fontId == fontId &&
        layoutKey_.atlasGeneration == generation && SameSettings(layoutKey_.settings, settings)) {
        return layout_;
    }
    layout_ = TextLayout::Layout(text, settings);
    layoutKey_.text = text;
    layoutKey_.settings = settings;
    layoutKey_.fontId = fontId;
    layoutKey_.atlasGeneration = generation;
    layoutCached_ = true;
    return layout_;
}

TextLayoutResult Text::Layout() const {
    float pixelScale = 1.0f;
    const TextSettings settings = Settings(pixelScale);
    // A copy, since the loops below overwrite positions in place and the cached layout must stay
    // in local pixels for Populate.
    TextLayoutResult result = CachedLayout(settings);
    // Into screen pixels: the local layout, scaled back, through the rectangle's transform.
    if (const RectTransform* rect = rectTransform()) {
        const auto toScreen = [&](float x, float y) {
            const Vector3 p = rect->TransformPoint(Vector3(x / pixelScale, y / pixelScale, 0.0f));
            return Vector2(p.x, p.y);
        };
        for (GlyphQuad& quad : result.quads) {
            const Vector2 lo = toScreen(quad.position.xMin(), quad.position.yMin());
            const Vector2 hi = toScreen(quad.position.xMax(), quad.position.yMax());
            quad.position = Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
        }
        for (TextLine& line : result.lines) {
            // The three points are taken before any field is written, because they are computed
            // from the same x, top and height that are then replaced.
            const Vector2 origin = toScreen(line.x, line.baseline);
            const Vector2 top = toScreen(line.x + line.width, line.top);
            const Vector2 bottom = toScreen(line.x, line.top - line.height);
            line.baseline = origin.y;
            line.top = top.y;
            line.height = top.y - bottom.y;
            line.x = origin.x;
            line.width = top.x - origin.x;
        }
        for (CharacterPosition& character : result.characters) {
            character.position = toScreen(character.position.x, character.position.y);
        }
    }
    return result;
}

float Text::preferredWidth() const {
    float pixelScale = 1.0f;
    TextSettings settings = Settings(pixelScale);
    settings.horizontalOverflow = HorizontalWrapMode::Overflow;
    settings.verticalOverflow = VerticalWrapMode::Overflow;
    // Bypasses CachedLayout: storing this altered variant would push out the drawn layout and
    // force the next draw to remake it.
    return TextLayout::Layout(text, settings).preferredWidth;
}

float Text::preferredHeight() const {
    float pixelScale = 1.0f;
    TextSettings settings = Settings(pixelScale);
    // Horizontal overflow is left alone, so a wrapping label is measured with its lines broken at
    // the current rectangle's width.
    settings.verticalOverflow = VerticalWrapMode::Overflow;
    return TextLayout::Layout(text, settings).preferredHeight;
}

void Text::Populate(UIMeshBuilder& builder) {
    Font* shownFont = activeFont();
    if (!shownFont) {
        return;
    }
    float pixelScale = 1.0f;
    const TextSettings settings = Settings(pixelScale);
    const TextLayoutResult& layout = CachedLayout(settings);
    const float inverse = 1.0f / pixelScale;
    for (const GlyphQuad& quad : layout.quads) {
        UITextureSource source;
        source.kind = UITextureSource::Kind::GlyphPage;
        source.font = shownFont;
        source.page = quad.page;
        const Rect local(quad.position.x * inverse, quad.position.y * inverse, quad.position.width * inverse,
                         quad.position.height * inverse);
        builder.AddQuad(source, local, quad.uv, quad.color);
    }
    // The caret blinks twice a second on real time, so it blinks while the game is paused too.
    if (caret_ >= 0 && static_cast<std::size_t>(caret_) < layout.characters.size() &&
        std::fmod(Time::unscaledTime(), 1.0) < 0.5) {
        const CharacterPosition& at = layout.characters[static_cast<std::size_t>(caret_)];
        const FontLineMetrics metrics = shownFont->LineMetrics(settings.fontSize * pixelScale);
        // Spans descender to ascender around the character's position: 12 and -4 give 16 pixels,
        // starting 4 below. The width is one local unit but at least one pixel: scale 2 gives 1
        // unit, scale 0.5 gives 2.
        const Rect caretRect((at.position.x) * inverse, (at.position.y + metrics.descender) * inverse,
                             std::max(1.0f, pixelScale) * inverse,
                             (metrics.ascender - metrics.descender) * inverse);
        builder.AddQuad(UITextureSource{}, caretRect, Rect(0.0f, 0.0f, 1.0f, 1.0f), color);
    }
}

}  // namespace Engine
