/*
 * Connects a click on the object's own button to the stage start of the lobby window.
 */
#include "game/screens/FbStageButton.h"

#include "framework/shell/KLogger.h"
#include "game/screens/FbWindow_Lobby.h"
#include "platform/reflect/Reflect.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"

ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::FbStageButton);

namespace Oskel::Pennyroad {

void FbStageButton::Awake() {
    Engine::Button* button = GetComponent<Engine::Button>();
    if (!button || !Window) {
        KLogger::WriteError("FbStageButton on {0}: {1}",
                            {sceneObject()->name(), std::string(!button ? "no button on the object"
                                                                        : "no lobby window to start it")});
        return;
    }
    // The listener holds a Ref instead of a bare `this` and looks up the window at click time, so
    // a click does nothing when either reads null. Stage is read then too, so a number changed
    // after Awake counts.
    button->onClick.AddListener([self = Engine::Ref<FbStageButton>(this)] {
        FbStageButton* stage = self.get();
        if (FbWindow_Lobby* window = stage ? stage->Window.get() : nullptr) {
            window->OnClick_StageSelect(stage->Stage);
        }
    });
}

}  // namespace Oskel::Pennyroad
