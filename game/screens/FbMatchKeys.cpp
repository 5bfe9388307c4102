/*
 * Turns focus loss, Escape and Space into presses of the match's own buttons, checked once a
 * frame. The checks run in that order and at most one button is pressed per frame, because each
 * handled case returns before the next.
 */
#include "game/screens/FbMatchKeys.h"

#include "framework/shell/KUserOptions.h"
#include "platform/host/Application.h"
#include "platform/input/Input.h"
#include "platform/reflect/Reflect.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"

ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::FbMatchKeys);

namespace Oskel::Pennyroad {

void FbMatchKeys::Update() {
    Engine::EventSystem* events = Engine::EventSystem::current();
    if (!events) {
        return;
    }
    // Tested before each Press below, so a reference the layout left unset is never dereferenced.
    const auto reachable = [&](const Engine::Ref<Engine::Button>& button) {
        const Engine::Button* shown = button.get();
        return shown && events->IsNavigable(*shown);
    };
    const bool focused = Engine::Application::isFocused();
    // The change counts, not the state: focused_ is stored before the option is read, so one loss
    // of focus asks for one pause and not for one every frame.
    const bool focusLost = focused_ && !focused;
    focused_ = focused;
    if (focusLost && KUserOptions::Current().PauseOnFocusLoss && reachable(PauseButton)) {
        PauseButton->Press();
        return;
    }
    if (Engine::Input::GetKeyDown(Engine::KeyCode::Escape)) {
        const Engine::SceneObject* popup = PausePopup.get();
        if (popup && popup->activeInHierarchy()) {
            if (reachable(ResumeButton)) {
                ResumeButton->Press();
            }
        } else if (reachable(PauseButton)) {
            PauseButton->Press();
        }
        return;
    }
    if (Engine::Input::GetKeyDown(Engine::KeyCode::Space) && !events->SubmittedThisFrame() &&
        reachable(DiceButton)) {
        DiceButton->Press();
    }
}

}  // namespace Oskel::Pennyroad
