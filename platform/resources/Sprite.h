#pragma once

#include <string>

#include <boost/describe/class.hpp>

#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"
#include "platform/reflect/ReflectDeclare.h"
#include "platform/resources/Texture2D.h"
#include "platform/scene/Object.h"
#include "platform/scene/Ref.h"

namespace Engine {

/// A rectangle of a texture drawn as a 2-D picture. Loading a .png as a Sprite gives one that covers
/// the whole texture (the texture is loaded, and cached, under the same path). The sprite keeps its
/// texture referenced, so unloading unused assets keeps the texture while the sprite lives.
class Sprite : public Object {
public:
    static constexpr float kDefaultPixelsPerUnit = 100.0f;

    Sprite() = default;
    /// `rect` in pixels of `texture`, `pivot` relative to the rectangle ((0.5, 0.5) is its centre).
    Sprite(std::string name, Texture2D* texture, const Rect& rect, const Vector2& pivot = {0.5f, 0.5f},
           float pixelsPerUnit = kDefaultPixelsPerUnit);

    /// Null once the texture was unloaded or destroyed.
    Texture2D* texture() const { return texture_.get(); }
    const Rect& rect() const { return rect_; }
    const Vector2& pivot() const { return pivot_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    /// Size in world units: the rectangle divided by pixelsPerUnit.
    Vector2 size() const { return {rect_.width / pixelsPerUnit_, rect_.height / pixelsPerUnit_}; }

private:
    Ref<Texture2D> texture_;
    Rect rect_;
    Vector2 pivot_{0.5f, 0.5f};
    float pixelsPerUnit_ = kDefaultPixelsPerUnit;

    BOOST_DESCRIBE_CLASS(Sprite, (Object), (), (), ())
};

}  // namespace Engine

ENGINE_REFLECT_DECLARE(Engine::Sprite);
