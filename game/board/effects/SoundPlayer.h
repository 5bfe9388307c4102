#pragma once

#include "platform/reflect/ReflectDeclare.h"
#include "platform/scene/Behaviour.h"

namespace Oskel::Pennyroad {

/// The click sound of buttons, bound to them in the layouts.
class SoundPlayer : public Engine::Behaviour {
public:
    /// Plays the sound effect "Button".
    void ButtonSound();

private:
    BOOST_DESCRIBE_CLASS(SoundPlayer, (Engine::Behaviour), (ButtonSound), (), ())
};

}  // namespace Oskel::Pennyroad

ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::SoundPlayer);
