#pragma once

#include <string>

#include "platform/reflect/ReflectDeclare.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

namespace Oskel {

/// The scene component that plays all sound. The component records itself as `Instance` when it
/// is created. Only the music bookkeeping that scene changes rely on is here so far; the channels
/// (music, environment, effects) arrive with the engine's audio.
class KSoundManager : public Engine::Behaviour {
public:
    /// The component that was created last; none before that or once it is destroyed.
    static KSoundManager* Instance() { return instance_.get(); }

    /// Writes "StopBGM", stops the music and forgets its name, so the same music may start again.
    void StopBGM();

    /// Name of the music last started; "" after StopBGM.
    const std::string& PrevBgmName() const { return _prevBgmName; }

protected:
    void Awake() override { instance_ = this; }

private:
    static inline Engine::Ref<KSoundManager> instance_;
    std::string _prevBgmName;

    BOOST_DESCRIBE_CLASS(KSoundManager, (Engine::Behaviour), (), (), ())
};

}  // namespace Oskel

ENGINE_REFLECT_DECLARE(Oskel::KSoundManager);
