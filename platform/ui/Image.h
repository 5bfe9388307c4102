#pragma once

#include <boost/describe/class.hpp>
#include <boost/describe/enum.hpp>

#include "platform/reflect/ReflectDeclare.h"
#include "platform/resources/Sprite.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Graphic.h"

namespace Engine {

/// Simple: the sprite stretched over the rectangle. Filled: only `fillAmount` of it, cut along
/// `fillMethod` (gauges, timers).
enum class ImageType { Simple, Filled };
BOOST_DESCRIBE_ENUM(ImageType, Simple, Filled)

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

    void Populate(UIMeshBuilder& builder) override;

private:
    bool reportedMissing_ = false;

    BOOST_DESCRIBE_CLASS(Image, (Graphic), (sprite, type, fillMethod, fillOrigin, fillAmount, fillClockwise),
                         (), ())
};

}  // namespace Engine

ENGINE_REFLECT_DECLARE(Engine::ImageType);
ENGINE_REFLECT_DECLARE(Engine::FillMethod);
ENGINE_REFLECT_DECLARE(Engine::Image);
