#pragma once

#include <boost/describe/class.hpp>
#include <boost/describe/enum.hpp>

#include "platform/reflect/ReflectDeclare.h"
#include "platform/scene/Ref.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UIEvent.h"

namespace Engine {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
BOOST_DESCRIBE_ENUM(SliderDirection, LeftToRight, RightToLeft, BottomToTop, TopToBottom)

/// A value between `minValue` and `maxValue` (whole numbers only with `wholeNumbers`) that the
/// pointer sets by pressing or dragging along the slider. `fillRect` is stretched from the start to
/// the value (its anchors), `handleRect` placed at the value; pointer positions are measured in the
/// rectangle of the handle's parent, else the fill's parent, else the slider's own.
class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    SliderDirection direction = SliderDirection::LeftToRight;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    UIEvent<float> onValueChanged;

    float value() const;
    /// Clamped (and rounded with wholeNumbers); onValueChanged runs when the value changes.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    /// The value as 0 to 1 between the limits.
    float normalizedValue() const;
    void SetNormalizedValue(float value);

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;

    /// Re-applies the fill and handle anchors for the current value.
    void UpdateVisuals();

private:
    void OnControlEnable() override;
    void Set(float value, bool notify);
    float ClampValue(float value) const;
    void UpdateDrag(const PointerEventData& eventData);

    float value_ = 0.0f;

    BOOST_DESCRIBE_CLASS(Slider, (Selectable),
                         (fillRect, handleRect, direction, minValue, maxValue, wholeNumbers), (), (value_))
};

}  // namespace Engine

ENGINE_REFLECT_DECLARE(Engine::SliderDirection);
ENGINE_REFLECT_DECLARE(Engine::Slider);
