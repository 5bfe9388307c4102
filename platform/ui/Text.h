#pragma once

#include <cstdint>
#include <string>

#include <boost/describe/class.hpp>

#include "platform/font/Font.h"
#include "platform/font/FontStyle.h"
#include "platform/font/TextAnchor.h"
#include "platform/font/TextLayout.h"
#include "platform/reflect/ReflectDeclare.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Graphic.h"

namespace Engine {

/// A label: `text` laid out in the rectangle (TextLayout) with the font (the bundled one when none
/// is set), size, style, colour, alignment, wrapping and line spacing given here; with
/// `supportRichText`, <b>, <i>, <color=…> and <size=…> tags are honoured (see RichText). Glyphs are
/// rasterised at the canvas's pixel scale, so text stays sharp on any screen. A font that was set
/// but is gone, or no font at all, draws nothing and is reported once per label. The fields are
/// read when the label is drawn or measured.
class Text : public Graphic {
public:
    std::string text;
    Ref<Font> font;
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    float lineSpacing = 1.0f;
    bool supportRichText = true;

    Text() { color = Color(0.196f, 0.196f, 0.196f, 1.0f); }

    /// The reader's text size (a large-text option), for every label at once: a label grows by up
    /// to this factor as far as its text stays inside its box, and never below its own size. 1,
    /// the default, draws every label at its own size. Values below 1 count as 1.
    static void SetReaderScale(float scale);
    static float readerScale();
    /// The size the label is drawn at: fontSize, grown by the reader's scale as far as it fits.
    float shownFontSize() const;

    /// The font drawn with: `font`, else Font::Default(); null when neither is there.
    Font* activeFont() const;
    /// The layout as drawn now: quads and lines in screen pixels.
    TextLayoutResult Layout() const;
    /// Size the text wants without wrapping, in canvas units.
    float preferredWidth() const;
    float preferredHeight() const;

    /// Draws a caret before code point `index` of the shown text (an input field's); -1 for none.
    void SetCaret(int index) { caret_ = index; }
    int caret() const { return caret_; }

    void Populate(UIMeshBuilder& builder) override;

private:
    TextSettings Settings(float& pixelScale) const;
    /// The layout for `settings`, made again only when the text, a setting, the rectangle or the
    /// font (or its atlas's generation) changed since the last one: drawing an unchanged label
    /// each frame costs no layout and no allocation.
    const TextLayoutResult& CachedLayout(const TextSettings& settings) const;

    /// The largest whole size from `settings`' size up to `reader` times it at which the text's
    /// lines stay inside the box; remembered until the text, a setting or the scale changes.
    float FittedSize(const TextSettings& settings, float reader) const;

    int caret_ = -1;
    mutable bool fitCached_ = false;
    mutable std::string fitText_;
    mutable TextSettings fitSettings_;
    mutable float fitReader_ = 1.0f;
    mutable float fitSize_ = 0.0f;
    mutable bool reportedMissing_ = false;

    // Runtime-only: what the cached layout was made from.
    struct LayoutKey {
        std::string text;
        TextSettings settings;
        InstanceId fontId = 0;
        std::uint64_t atlasGeneration = 0;
    };
    mutable bool layoutCached_ = false;
    mutable LayoutKey layoutKey_;
    mutable TextLayoutResult layout_;

    BOOST_DESCRIBE_CLASS(Text, (Graphic),
                         (text, font, fontSize, fontStyle, alignment, horizontalOverflow, verticalOverflow,
                          lineSpacing, supportRichText),
                         (), ())
};

}  // namespace Engine

ENGINE_REFLECT_DECLARE(Engine::Text);
