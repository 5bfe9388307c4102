#pragma once

#include <boost/describe/class.hpp>
#include <boost/describe/enum.hpp>

#include "platform/reflect/ReflectDeclare.h"
#include "platform/resources/Sprite.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Graphic.h"

namespace Engine {

struct UITextureSource;

/// Simple: the sprite stretched over the rectangle. Sliced: nine pieces by the sprite's border, so
/// a small picture makes a panel or button of any size: the corners keep their size, the edges
/// stretch along their length and the centre both ways (a sprite without a border draws as
/// Simple). Filled: only `fillAmount` of it, cut along `fillMethod` (gauges, timers).
enum class ImageType { Simple, Filled, Sliced };
BOOST_DESCRIBE_ENUM(ImageType, Simple, Filled, Sliced)

/// Horizontal and Vertical fill from the origin edge (origin 0: left / bottom, 1: right / top).
/// Radial360 sweeps around the centre, starting at the top (origin 0), right (1), bottom (2) or
/// left (3), clockwise unless `fillClockwise` is false.
enum class FillMethod { Horizontal, Vertical, Radial360 };
BOOST_DESCRIBE_ENUM(FillMethod, Horizontal, Vertical, Radial360)

/// A picture in the rectangle, tinted by `color`. Without a sprite it is a plain rectangle of its
/// colour (panels, backgrounds). A sprite that was set but is gone (destroyed or unloaded), or whose
/// texture is gone, draws nothing and is reported once per image.
class Image : public Graphic {
public:
    Ref<Sprite> sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    /// 0 to 1 (clamped when drawn).
    float fillAmount = 1.0f;
    bool fillClockwise = true;
    /// Sliced: draw the centre piece (off for frames that show what is behind them).
    bool fillCenter = true;

    void Populate(UIMeshBuilder& builder) override;

private:
    void PopulateSliced(UIMeshBuilder& builder, const UITextureSource& texture, const Rect& rect,
                        const Rect& uv, const Sprite& picture);

    bool reportedMissing_ = false;

    BOOST_DESCRIBE_CLASS(Image, (Graphic),
                         (sprite, type, fillMethod, fillOrigin, fillAmount, fillClockwise, fillCenter), (),
                         ())
};

}  // namespace Engine

ENGINE_REFLECT_DECLARE(Engine::ImageType);
ENGINE_REFLECT_DECLARE(Engine::FillMethod);
ENGINE_REFLECT_DECLARE(Engine::Image);
