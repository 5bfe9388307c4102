/*
 * Turns pointer and selection events into three flags, derives a single state from them on demand
 * and pushes that state's tint to the target graphic. The event handlers change their flag first
 * and then call ApplyTint, which reads the flags back through currentSelectionState.
 * Interactability is looked up afresh each time, so a change to it or to a canvas group shows when
 * ApplyTint next runs.
 */
#include "platform/ui/Selectable.h"

#include <algorithm>

#include "platform/reflect/Reflect.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UISystem.h"

ENGINE_REFLECT_DEFINE(Engine::SelectionState);
ENGINE_REFLECT_DEFINE(Engine::SelectableTransition);
ENGINE_REFLECT_DEFINE(Engine::ColorBlock);
ENGINE_REFLECT_DEFINE(Engine::Selectable);

namespace Engine {

void Selectable::Awake() {
    // Tests whether a graphic was ever assigned, not whether it still exists, so a reference whose
    // graphic has gone is not replaced.
    if (!targetGraphic.WasAssigned()) {
        targetGraphic = GetComponent<Graphic>();
    }
}

void Selectable::OnEnable() {
    if (UISystem* system = UISystem::Current()) {
        system->Add(*this);
    }
    // OnDisable clears the flag, and the object may already be the event system's selection by
    // now, so it is read back here instead of waiting for OnSelect.
    if (EventSystem* events = EventSystem::current();
        events && events->currentSelectedGameObject() == sceneObject()) {
        hasSelection_ = true;
    }
    OnControlEnable();
    ApplyTint();
}

void Selectable::OnDisable() {
    if (UISystem* system = UISystem::Current()) {
        system->Remove(*this);
    }
    pointerInside_ = pointerDown_ = hasSelection_ = false;
    OnControlDisable();
    // Set directly, because ApplyTint returns early for a control that is not active.
    if (Graphic* graphic = targetGraphic.get(); graphic && transition == SelectableTransition::ColorTint) {
        graphic->SetTintColor(colors.normalColor * colors.colorMultiplier);
    }
}

bool Selectable::IsInteractable() const {
    const SceneObject* object = sceneObject();
    return interactable && (!object || CanvasGroup::Of(*object).interactable);
}

// The order of the tests is the priority. Pressed needs both pointer flags: dragging off a held
// control drops it to Selected or Normal, and coming back presses it again.
SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) {
        return SelectionState::Disabled;
    }
    if (pointerDown_ && pointerInside_) {
        return SelectionState::Pressed;
    }
    if (hasSelection_) {
        return SelectionState::Selected;
    }
    if (pointerInside_) {
        return SelectionState::Highlighted;
    }
    return SelectionState::Normal;
}

void Selectable::ApplyTint() {
    if (transition != SelectableTransition::ColorTint || !IsActive()) {
        return;
    }
    Graphic* graphic = targetGraphic.get();
    if (!graphic) {
        return;
    }
    Color tint = colors.normalColor;
    switch (currentSelectionState()) {
        case SelectionState::Normal:
            break;
        case SelectionState::Highlighted:
            tint = colors.highlightedColor;
            break;
        case SelectionState::Pressed:
            tint = colors.pressedColor;
            break;
        case SelectionState::Selected:
            tint = colors.selectedColor;
            break;
        case SelectionState::Disabled:
            tint = colors.disabledColor;
            break;
    }
    // The multiplier can push a channel past 1, hence the clamp: 0.7843 times 2 is 1.5686 and
    // becomes 1.
    tint = tint * colors.colorMultiplier;
    graphic->SetTintColor(Color(std::clamp(tint.r, 0.0f, 1.0f), std::clamp(tint.g, 0.0f, 1.0f),
                                std::clamp(tint.b, 0.0f, 1.0f), std::clamp(tint.a, 0.0f, 1.0f)));
}

void Selectable::Select() {
    EventSystem* events = EventSystem::current();
    // A request made while the selection is already changing is dropped, not queued.
    if (events && !events->alreadySelecting()) {
        events->SetSelectedGameObject(sceneObject());
    }
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
    if (eventData.button != 0) {
        return;
    }
    if (IsInteractable()) {
        Select();
    }
    // Recorded even when the control is not interactable; the state stays Disabled because that
    // test comes first.
    pointerDown_ = true;
    ApplyTint();
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
    if (eventData.button != 0) {
        return;
    }
    pointerDown_ = false;
    ApplyTint();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    pointerInside_ = true;
    ApplyTint();
}

void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside_ = false;
    ApplyTint();
}

void Selectable::OnSelect(BaseEventData&) {
    hasSelection_ = true;
    ApplyTint();
}

void Selectable::OnDeselect(BaseEventData&) {
    hasSelection_ = false;
    ApplyTint();
}

}  // namespace Engine
