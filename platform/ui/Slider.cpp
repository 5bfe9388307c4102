/*
 * Keeps one stored number and maps it both ways: UpdateVisuals turns it into anchors, and
 * UpdateDrag turns a pointer position into a new value. The setters and drags all end in Set,
 * which clamps, stores, moves the visuals and only then notifies. Enabling the control clamps the
 * stored value without notifying.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/reflect/Reflect.h"
#include "platform/scene/SceneObject.h"

ENGINE_REFLECT_DEFINE(Engine::SliderDirection);
ENGINE_REFLECT_DEFINE(Engine::Slider);

namespace Engine {

namespace {

bool Horizontal(SliderDirection direction) {
    return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
}

bool Reversed(SliderDirection direction) {
    return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
}

}  // namespace

float Slider::ClampValue(float value) const {
    // The limits may be given in either order, and std::clamp is undefined when low exceeds high.
    const float low = std::min(minValue, maxValue);
    const float high = std::max(minValue, maxValue);
    // NaN would pass through the clamp. Positive infinity also gives the low limit, not the high
    // one.
    if (!std::isfinite(value)) {
        value = low;
    }
    value = std::clamp(value, low, high);
    if (wholeNumbers) {
        value = std::round(value);
    }
    return value;
}

float Slider::value() const {
    // Clamped again on reading, since the public limits can change after the value was stored.
    return ClampValue(value_);
}

void Slider::Set(float value, bool notify) {
    const float clamped = ClampValue(value);
    const bool changed = clamped != value_;
    value_ = clamped;
    // Runs even when the value is unchanged, so changed limits or direction show, and before the
    // event, so listeners find the slider up to date.
    UpdateVisuals();
    if (changed && notify) {
        onValueChanged.Invoke(value_);
    }
}

void Slider::SetValue(float value) {
    Set(value, true);
}

void Slider::SetValueWithoutNotify(float value) {
    Set(value, false);
}

float Slider::normalizedValue() const {
    const float range = maxValue - minValue;
    if (std::fabs(range) < 1e-12f) {
        return 0.0f;
    }
    // The range keeps its sign, so swapped limits work: from 10 to 0, a value of 7.5 gives -2.5 /
    // -10 = 0.25.
    return std::clamp((value() - minValue) / range, 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float value) {
    const float t = std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
    // Rounding happens later in ClampValue: with whole numbers from 0 to 10, 0.34 becomes 3.4 and
    // then 3.
    SetValue(minValue + (maxValue - minValue) * t);
}

void Slider::UpdateVisuals() {
    const float t = normalizedValue();
    const bool horizontal = Horizontal(direction);
    const bool reversed = Reversed(direction);
    const int axis = horizontal ? 0 : 1;
    if (RectTransform* fill = fillRect.get()) {
        Vector2 low = Vector2::zero;
        Vector2 high = Vector2::one;
        // At 0.25 the fill spans anchors 0 to 0.25, or 0.75 to 1 when reversed; the other axis
        // stays fully stretched.
        if (reversed) {
            low[axis] = 1.0f - t;
        } else {
            high[axis] = t;
        }
        fill->SetAnchorMin(low);
        fill->SetAnchorMax(high);
    }
    if (RectTransform* handle = handleRect.get()) {
        Vector2 low = Vector2::zero;
        Vector2 high = Vector2::one;
        low[axis] = high[axis] = reversed ? 1.0f - t : t;
        handle->SetAnchorMin(low);
        handle->SetAnchorMax(high);
    }
}

void Slider::OnControlEnable() {
    value_ = ClampValue(value_);
    UpdateVisuals();
}

void Slider::UpdateDrag(const PointerEventData& eventData) {
    RectTransform* area = nullptr;
    if (RectTransform* handle = handleRect.get()) {
        area = dynamic_cast<RectTransform*>(handle->parent());
    }
    if (!area) {
        if (RectTransform* fill = fillRect.get()) {
            area = dynamic_cast<RectTransform*>(fill->parent());
        }
    }
    if (!area) {
        area = dynamic_cast<RectTransform*>(transform());
    }
    if (!area) {
        return;
    }
    const Vector3 local =
        area->InverseTransformPoint(Vector3(eventData.position.x, eventData.position.y, 0.0f));
    const Rect rect = area->rect();
    const bool horizontal = Horizontal(direction);
    const float length = horizontal ? rect.width : rect.height;
    // Written as a negation so that a NaN length is rejected along with zero and negative ones.
    if (!(length > 0.0f)) {
        return;
    }
    // Measured from the rectangle's lower edge: with x -100 and width 200, a local x of -50 gives
    // 0.25, which a reversed slider turns into 0.75.
    float t = horizontal ? (local.x - rect.x) / length : (local.y - rect.y) / length;
    if (!std::isfinite(t)) {
        return;
    }
    t = std::clamp(t, 0.0f, 1.0f);
    SetNormalizedValue(Reversed(direction) ? 1.0f - t : t);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
    // The base runs first, so the press and selection are recorded before listeners hear of a new
    // value.
    Selectable::OnPointerDown(eventData);
    if (eventData.button == 0 && IsActive() && IsInteractable()) {
        UpdateDrag(eventData);
    }
}

void Slider::OnDrag(PointerEventData& eventData) {
    if (eventData.button == 0 && IsActive() && IsInteractable()) {
        UpdateDrag(eventData);
    }
}

void Slider::OnInitializePotentialDrag(PointerEventData& eventData) {
    eventData.useDragThreshold = false;
}

}  // namespace Engine
