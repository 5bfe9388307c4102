/*
 * Registers the listener with the running audio system when enabled and removes it when disabled;
 * the destructor removes it only if system_ is still set.
 */
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioSystem.h"
#include "platform/reflect/Reflect.h"

ENGINE_REFLECT_DEFINE(Engine::AudioListener);

namespace Engine {

AudioListener::~AudioListener() {
    if (system_) {
        system_->RemoveListener(*this);
    }
}

void AudioListener::OnEnable() {
    system_ = &AudioSystem::Current();
    system_->AddListener(*this);
}

void AudioListener::OnDisable() {
    if (system_) {
        system_->RemoveListener(*this);
        system_ = nullptr;
    }
}

}  // namespace Engine
