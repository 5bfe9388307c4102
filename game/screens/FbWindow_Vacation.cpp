/*
 * Shows a small window with the remaining vacation turns out of the rule's total, and hides it
 * again on close.
 */
#include "game/screens/FbWindow_Vacation.h"

#include <string>

#include "game/core/FbRules.h"
#include "platform/reflect/Reflect.h"
#include "platform/scene/SceneObject.h"

ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::FbWindow_Vacation::NSetting);
ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::FbWindow_Vacation);

namespace Oskel::Pennyroad {

void FbWindow_Vacation::Open(int turn) {
    // A count of zero or less changes nothing, so a window already open stays open with its old
    // text.
    if (turn <= 0) {
        return;
    }
    sceneObject()->SetActive(true);
    if (Engine::Text* info = Setting._info.get()) {
        // With a total of 3, turn 2 reads "남은 턴 2/3".
        info->text = "남은 턴 " + std::to_string(turn) + "/" + std::to_string(FbRules::kVacationTurns);
    }
}

void FbWindow_Vacation::OnClick_Close() {
    Close();
}

void FbWindow_Vacation::Close() {
    StopAllCoroutines();
    sceneObject()->SetActive(false);
}

bool FbWindow_Vacation::IsOpend() const {
    return sceneObject()->activeSelf();
}

}  // namespace Oskel::Pennyroad
