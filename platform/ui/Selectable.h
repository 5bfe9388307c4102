#pragma once

#include <boost/describe/class.hpp>
#include <boost/describe/enum.hpp>

#include "platform/math/Color.h"
#include "platform/reflect/ReflectDeclare.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/Graphic.h"

namespace Engine {

enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };
BOOST_DESCRIBE_ENUM(SelectionState, Normal, Highlighted, Pressed, Selected, Disabled)

enum class SelectableTransition { None, ColorTint };
BOOST_DESCRIBE_ENUM(SelectableTransition, None, ColorTint)

/// The tint of each state, multiplied into the target graphic's colour.
struct ColorBlock {
    Color normalColor = Color::white;
    Color highlightedColor{0.9608f, 0.9608f, 0.9608f, 1.0f};
    Color pressedColor{0.7843f, 0.7843f, 0.7843f, 1.0f};
    Color selectedColor{0.9608f, 0.9608f, 0.9608f, 1.0f};
    Color disabledColor{0.7843f, 0.7843f, 0.7843f, 0.502f};
    float colorMultiplier = 1.0f;
};
BOOST_DESCRIBE_STRUCT(ColorBlock, (),
                      (normalColor, highlightedColor, pressedColor, selectedColor, disabledColor,
                       colorMultiplier))

/// The base of the controls (Button, Toggle, Slider, InputField, Dropdown): an interactable flag,
/// the selection state the pointer drives and a colour-tint transition of `targetGraphic` (the
/// graphic on the same object when none is set). A control is interactable when `interactable` is
/// set and every canvas group above allows interaction; a non-interactable control still takes
/// pointer hits (so nothing behind it reacts) but ignores them. The tint changes at once.
class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
public:
    bool interactable = true;
    SelectableTransition transition = SelectableTransition::ColorTint;
    ColorBlock colors;
    Ref<Graphic> targetGraphic;

    bool IsInteractable() const;
    /// Running: enabled and its object active.
    bool IsActive() const { return isActiveAndEnabled(); }
    SelectionState currentSelectionState() const;
    /// Makes this the event system's selected object.
    void Select();
    bool isPointerInside() const { return pointerInside_; }
    bool isPointerDown() const { return pointerDown_; }
    bool hasSelection() const { return hasSelection_; }

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;
    void OnSelect(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;

    /// Sets the target graphic's tint for the current state.
    void ApplyTint();
    /// True while the control uses the keys the event system would navigate with (arrows, Space,
    /// Enter) itself, as a focused text field does; Tab still moves on.
    virtual bool TakesNavigationKeys() const { return false; }

protected:
    /// Extension points for the controls, called from this class's enable and disable hooks.
    virtual void OnControlEnable() {}
    virtual void OnControlDisable() {}

private:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    bool pointerInside_ = false;
    bool pointerDown_ = false;
    bool hasSelection_ = false;

    BOOST_DESCRIBE_CLASS(Selectable, (Behaviour), (interactable, transition, colors, targetGraphic), (), ())
};

}  // namespace Engine

ENGINE_REFLECT_DECLARE(Engine::SelectionState);
ENGINE_REFLECT_DECLARE(Engine::SelectableTransition);
ENGINE_REFLECT_DECLARE(Engine::ColorBlock);
ENGINE_REFLECT_DECLARE(Engine::Selectable);
