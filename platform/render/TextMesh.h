#pragma once

#include <string>

#include <boost/describe/class.hpp>

#include "platform/font/TextAnchor.h"
#include "platform/math/Color.h"
#include "platform/reflect/ReflectDeclare.h"
#include "platform/scene/Behaviour.h"

namespace Engine {

/// Text standing in the 3-D scene (floating money changes over the pawns), drawn in the x-y plane
/// of its transform, facing -z, after the sprites. The glyphs are rendered at `fontSize` pixels
/// (0: kDefaultFontSize) and one such pixel is `characterSize` × kUnitsPerPixel world units, so
/// fontSize 0 and characterSize 1 give lines about 0.4 units high. Lines break at '\n' only; the
/// point of the block named by `anchor` sits at the origin, and the lines align to its side.
class TextMesh : public Behaviour {
public:
    static constexpr int kDefaultFontSize = 40;
    static constexpr float kUnitsPerPixel = 0.01f;

    std::string text;
    int fontSize = 0;
    float characterSize = 1.0f;
    float lineSpacing = 1.0f;
    TextAnchor anchor = TextAnchor::UpperLeft;
    Color color = Color::white;

    /// The pixel size glyphs are rendered at: fontSize, or the default for 0 and below.
    int effectiveFontSize() const { return fontSize > 0 ? fontSize : kDefaultFontSize; }
    /// World units per glyph pixel (before the transform's scale).
    float unitsPerPixel() const { return characterSize * kUnitsPerPixel; }

private:
    void OnEnable() override;
    void OnDisable() override;

    BOOST_DESCRIBE_CLASS(TextMesh, (Behaviour), (text, fontSize, characterSize, lineSpacing, anchor, color),
                         (), ())
};

}  // namespace Engine

ENGINE_REFLECT_DECLARE(Engine::TextMesh);
