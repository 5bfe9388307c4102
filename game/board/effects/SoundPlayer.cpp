/*
 * Plays the button sound effect on request, and does nothing while there is no sound manager
 * instance.
 */
#include "game/board/effects/SoundPlayer.h"

#include "framework/shell/KSoundManager.h"
#include "platform/reflect/Reflect.h"

ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::SoundPlayer);

namespace Oskel::Pennyroad {

void SoundPlayer::ButtonSound() {
    if (KSoundManager* sound = KSoundManager::Instance()) {
        sound->PlayEffect("Button");
    }
}

}  // namespace Oskel::Pennyroad
