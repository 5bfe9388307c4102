#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Color.h"

namespace Engine {

/// A stretch of text with one style, as rich-text markup leaves it.
struct RichTextRun {
    std::string text;
    /// Set inside <color=...>; otherwise the text's own colour applies.
    std::optional<Color> color;
    bool bold = false;
    bool italic = false;
    /// Set inside <size=N> (pixels before canvas scaling).
    std::optional<float> size;
};

/// Rich-text markup of UI text: <b>…</b>, <i>…</i>, <color=NAME or #RRGGBB or #RRGGBBAA>…</color>
/// and <size=N>…</size>, nested. Tags are honoured only when they are well formed and balanced:
/// an unknown tag, a bad value, a closing tag that does not match the innermost open one, or an
/// opening tag never closed is shown as the plain text it is, so a stray '<' in a quiz question
/// never swallows text. Colour names: red, green, blue, white, black, yellow, cyan, magenta,
/// grey/gray, orange, purple, brown, lime, navy, aqua, silver, maroon, olive, teal, fuchsia,
/// darkblue, lightblue, clear.
class RichText {
public:
    /// The runs of `text`, in order; adjacent text of the same style is one run. Empty text gives
    /// no runs.
    static std::vector<RichTextRun> Parse(std::string_view text);
    /// The text with honoured tags removed (what a reader of the label sees).
    static std::string StripTags(std::string_view text);
    /// A colour by name or #RRGGBB / #RRGGBBAA (hex digits of either case); nullopt otherwise.
    static std::optional<Color> ParseColor(std::string_view value);
};

}  // namespace Engine
