/*
 * Routes pointer clicks and submits into Press, whose single state check guards every onClick run
 * here.
 */
#include "platform/ui/Button.h"

#include "platform/reflect/Reflect.h"

ENGINE_REFLECT_DEFINE(Engine::Button);

namespace Engine {

void Button::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != 0) {
        return;
    }
    Press();
}

void Button::OnSubmit(BaseEventData&) {
    Press();
}

void Button::Press() {
    if (!IsActive() || !IsInteractable()) {
        return;
    }
    // Comes last, so Press reads no member after the listeners run.
    onClick.Invoke();
}

}  // namespace Engine
