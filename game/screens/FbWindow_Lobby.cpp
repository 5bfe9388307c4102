#include "game/screens/FbWindow_Lobby.h"

#include "framework/shell/KLogger.h"
#include "framework/shell/KSceneManager.h"
#include "game/core/FbNetDataCenter.h"
#include "game/screens/FbWindowParts.h"
#include "platform/host/Application.h"
#include "platform/reflect/Reflect.h"
#include "school/NetworkManager.h"

ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::FbWindow_Lobby::NSetting);
ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::FbWindow_Lobby);

namespace Oskel::Pennyroad {

void FbWindow_Lobby::OnEnable() {
    KObject::OnEnable();
    _firstLogin = false;
    HideLoginWhenKnown();
}

void FbWindow_Lobby::Update() {
    HideLoginWhenKnown();
}

void FbWindow_Lobby::HideLoginWhenKnown() {
    // The form login hides the panel itself; a launch link only names the pupil, so the lobby does.
    if (!NetworkManager::uuid.empty() && Setting.LogInPanel && Setting.LogInPanel->activeSelf()) {
        Setting.LogInPanel->SetActive(false);
    }
}

void FbWindow_Lobby::OnClick_Play() {
    if (!NetworkManager::isLogin) {
        // In the background: the stage does not wait for the server's answer.
        NetworkManager::Login();
    }
    if (FbNetDataCenter::Stage >= 1) {
        OnClick_StageSelect(FbNetDataCenter::Stage);
        return;
    }
    FbWindowParts::Show(Setting.Lobby, true);
}

void FbWindow_Lobby::OnClick_StageSelectPopup() {
    FbWindowParts::Show(Setting.PopupStageSelect, true);
}

void FbWindow_Lobby::OnClick_StageSelectClose() {
    FbWindowParts::Show(Setting.PopupStageSelect, false);
}

void FbWindow_Lobby::OnClick_StageSelect(int stage) {
    KLogger::Write("[Button]StageSelect:{0}", {stage});
    FbNetDataCenter::Stage = stage;
    if (KSceneManager* manager = KSceneManager::Instance()) {
        // By the scene's name: the scenes sit above the windows and their classes are not known here.
        manager->ChangeScene("FbScene_BoardGame").FireAndForget("FbWindow_Lobby");
    }
}

void FbWindow_Lobby::OnClick_GameInfo() {
    KLogger::ColorWrite(eLogColor::CLEAR, "버튼 - 게임방법");
}

void FbWindow_Lobby::OnClick_Options() {
    FbWindowParts::Show(Setting.PopupOptions, true);
}

void FbWindow_Lobby::OnClick_Exit() {
    KLogger::ColorWrite(eLogColor::CLEAR, "버튼 - 게임종료");
    NetworkManager::QuitGame(true);
    Engine::Application::Quit();
}

}  // namespace Oskel::Pennyroad
