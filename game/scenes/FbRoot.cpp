/*
 * Starts the application in two steps: waking publishes the root instance and prepares what all
 * scenes share, then the start step sets the stage and asks the scene manager for the first
 * logical scene.
 */
#include "game/scenes/FbRoot.h"

#include "framework/shell/KLogger.h"
#include "framework/shell/KUserOptions.h"
#include "framework/shell/KWindowManager.h"
#include "framework/util/KUtil.h"
#include "game/core/FbNetDataCenter.h"
#include "platform/reflect/Reflect.h"

ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::FbRoot::NManager);
ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::FbRoot::NGameSetting);
ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::FbRoot::NWindowSetting);
ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::FbRoot);

namespace Oskel::Pennyroad {

void FbRoot::Awake() {
    instance_ = this;
    KWindowManager::GuiPath = kGuiPath;
    FbNetDataCenter::InitVirtualDatas();
    // The player's text size, as kept between runs, before any label is drawn.
    KUserOptions::ApplyTextSize();
}

// The stage is stored before the scene change because the board scene reads FbNetDataCenter::Stage
// as soon as it is enabled.
void FbRoot::Start() {
    FbNetDataCenter::Stage = KUtil::GetStageInUrl();
    if (KSceneManager* sceneManager = Manager.SceneManager.get()) {
        sceneManager->ChangeScene(GameSetting.StartScene).FireAndForget("FbRoot");
    } else {
        KLogger::WriteError("FbRoot: no scene manager is set, so no scene starts");
    }
}

}  // namespace Oskel::Pennyroad
