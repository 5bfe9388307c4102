/*
 * Ties the lobby's windows and music to the scene being enabled: enabling shows the windows and
 * starts the music, while disabling only hides the windows.
 */
#include "game/scenes/FbScene_Lobby.h"

#include "framework/shell/KSoundManager.h"
#include "platform/reflect/Reflect.h"

ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::FbScene_Lobby::NSetting);
ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::FbScene_Lobby);

namespace Oskel::Pennyroad {

void FbScene_Lobby::OnEnable() {
    KScene::OnEnable();
    // The window parent may be unset; the music still starts.
    if (Setting.WindowRoot) {
        Setting.WindowRoot->SetActive(true);
    }
    if (KSoundManager* sound = KSoundManager::Instance()) {
        sound->PlayBGM("Lobby", true, false);
    }
}

void FbScene_Lobby::OnDisable() {
    if (Setting.WindowRoot) {
        Setting.WindowRoot->SetActive(false);
    }
}

}  // namespace Oskel::Pennyroad
