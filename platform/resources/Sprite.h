#pragma once

#include <string>

#include <boost/describe/class.hpp>

#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector4.h"
#include "platform/reflect/ReflectDeclare.h"
#include "platform/resources/Texture2D.h"
#include "platform/scene/Object.h"
#include "platform/scene/Ref.h"

namespace Engine {

/// A rectangle of a texture drawn as a 2-D picture. Loading a .png as a Sprite gives one that covers
/// the whole texture (the texture is loaded, and cached, under the same path). The sprite keeps its
/// texture referenced, so unloading unused assets keeps the texture while the sprite lives.
///
/// `border` marks the edges that keep their size when a sliced Image stretches the picture (9-slice
/// panels and buttons): left, bottom, right and top, in pixels of the rectangle. A .png gets one from
/// a file beside it named like it plus ".json" ("UI/Panel.png.json": {"border": [l, b, r, t]}).
class Sprite : public Object {
public:
    static constexpr float kDefaultPixelsPerUnit = 100.0f;

    Sprite() = default;
    /// `rect` in pixels of `texture`, `pivot` relative to the rectangle ((0.5, 0.5) is its centre).
    /// `border` (left, bottom, right, top) must be finite, not negative and fit the rectangle.
    Sprite(std::string name, Texture2D* texture, const Rect& rect, const Vector2& pivot = {0.5f, 0.5f},
           float pixelsPerUnit = kDefaultPixelsPerUnit, const Vector4& border = {});

    /// Null once the texture was unloaded or destroyed.
    Texture2D* texture() const { return texture_.get(); }
    const Rect& rect() const { return rect_; }
    const Vector2& pivot() const { return pivot_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    /// Left, bottom, right, top edge widths in pixels; all 0 for a picture that only stretches.
    const Vector4& border() const { return border_; }
    bool hasBorder() const { return border_.x > 0 || border_.y > 0 || border_.z > 0 || border_.w > 0; }
    /// Size in world units: the rectangle divided by pixelsPerUnit.
    Vector2 size() const { return {rect_.width / pixelsPerUnit_, rect_.height / pixelsPerUnit_}; }

private:
    Ref<Texture2D> texture_;
    Rect rect_;
    Vector2 pivot_{0.5f, 0.5f};
    float pixelsPerUnit_ = kDefaultPixelsPerUnit;
    Vector4 border_;

    BOOST_DESCRIBE_CLASS(Sprite, (Object), (), (), ())
};

}  // namespace Engine

ENGINE_REFLECT_DECLARE(Engine::Sprite);
