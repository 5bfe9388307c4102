#include "framework/shell/KSoundManager.h"

#include "framework/shell/KLogger.h"
#include "platform/reflect/Reflect.h"

ENGINE_REFLECT_DEFINE(Oskel::KSoundManager);

namespace Oskel {

void KSoundManager::StopBGM() {
    KLogger::Write("StopBGM");
    _prevBgmName.clear();
}

}  // namespace Oskel
