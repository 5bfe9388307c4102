#pragma once

#include <boost/describe/class.hpp>

#include "platform/reflect/ReflectDeclare.h"
#include "platform/scene/Behaviour.h"

namespace Engine {

class AudioSystem;

/// The ears: put one on the camera's object. While it runs, 3-D sources are heard from its
/// object's position and facing.
class AudioListener : public Behaviour {
public:
    AudioListener() = default;
    ~AudioListener() override;

private:
    void OnEnable() override;
    void OnDisable() override;

    /// The system this listener is registered with while it runs.
    AudioSystem* system_ = nullptr;

    BOOST_DESCRIBE_CLASS(AudioListener, (Behaviour), (), (), ())
};

}  // namespace Engine

ENGINE_REFLECT_DECLARE(Engine::AudioListener);
