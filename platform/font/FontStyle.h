#pragma once

#include <boost/describe/enum.hpp>

#include "platform/reflect/ReflectDeclare.h"

namespace Engine {

/// Weight and slant a run of text is drawn with. Bold and italic are synthesised from the regular
/// outlines (emboldened, sheared), so every font offers all four.
enum class FontStyle {
    Normal,
    Bold,
    Italic,
    BoldAndItalic,
};
BOOST_DESCRIBE_ENUM(FontStyle, Normal, Bold, Italic, BoldAndItalic)

constexpr bool IsBold(FontStyle style) {
    return style == FontStyle::Bold || style == FontStyle::BoldAndItalic;
}
constexpr bool IsItalic(FontStyle style) {
    return style == FontStyle::Italic || style == FontStyle::BoldAndItalic;
}
constexpr FontStyle MakeFontStyle(bool bold, bool italic) {
    return bold ? (italic ? FontStyle::BoldAndItalic : FontStyle::Bold)
                : (italic ? FontStyle::Italic : FontStyle::Normal);
}

}  // namespace Engine

ENGINE_REFLECT_DECLARE(Engine::FontStyle);
