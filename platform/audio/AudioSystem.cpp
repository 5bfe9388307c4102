/*
 * Chooses the audio backend and feeds it once a frame from the registered sources and listeners.
 * The constructor picks the backend before it adds the frame callback, which runs Update with
 * unscaled time. The source and listener lists hold raw pointers, so an object must be removed
 * from them before it dies.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/audio/OpenALAudioBackend.h"
#include "platform/core/Time.h"
#include "platform/log/LogConsole.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Transform.h"

namespace Engine {

std::unique_ptr<AudioBackend> AudioSystem::MakeBackend(std::string_view choice, const char* device) {
    if (choice == "null") {
        return std::make_unique<NullAudioBackend>();
    }
    if (!choice.empty() && choice != "openal") {
        LogConsole::Warning("PENNYROAD_AUDIO='" + std::string(choice) +
                            "' is not a known audio backend (null, openal); trying openal");
    }
    std::string error;
    if (auto openal = OpenALAudioBackend::Open(&error, device)) {
        return openal;
    }
    LogConsole::Info("Audio: no output device (" + error + "); playing without sound");
    return std::make_unique<NullAudioBackend>();
}

AudioSystem::AudioSystem(Runtime& runtime) : runtime_(runtime) {
    const char* choice = std::getenv("PENNYROAD_AUDIO");
    // getenv gives null for an unset variable, and a string_view must not be built from a null
    // pointer, so the empty string stands in for it.
    backend_ = MakeBackend(choice ? choice : "");
    systemId_ = runtime_.AddSystem(FramePhase::Render, [this] { Update(Time::unscaledDeltaTime()); });
}

AudioSystem::~AudioSystem() {
    // The frame callback captures this, so it is removed before the members it uses are destroyed.
    runtime_.RemoveSystem(systemId_);
}

AudioSystem& AudioSystem::Current() {
    Runtime* runtime = Runtime::Current();
    if (!runtime) {
        throw std::logic_error("audio needs a running engine");
    }
    return runtime->Service<AudioSystem>();
}

NullAudioBackend* AudioSystem::nullBackend() {
    return dynamic_cast<NullAudioBackend*>(backend_.get());
}

AudioListener* AudioSystem::listener() const {
    return listeners_.empty() ? nullptr : listeners_.back();
}

void AudioSystem::AddSource(AudioSource& source) {
    // A source listed twice would have its settings applied twice a frame.
    if (std::find(sources_.begin(), sources_.end(), &source) == sources_.end()) {
        sources_.push_back(&source);
    }
}

void AudioSystem::RemoveSource(AudioSource& source) {
    std::erase(sources_, &source);
}

void AudioSystem::AddListener(AudioListener& listener) {
    // Erasing first moves a listener that is added again to the back, and the back one is heard.
    // After adding A and then B, B is heard; removing B hands the ears back to A.
    std::erase(listeners_, &listener);
    listeners_.push_back(&listener);
}

void AudioSystem::RemoveListener(AudioListener& listener) {
    std::erase(listeners_, &listener);
}

void AudioSystem::Update(double seconds) {
    if (const AudioListener* ears = listener(); ears && ears->transform()) {
        const Transform& at = *ears->transform();
        backend_->SetListener(at.position(), at.forward(), at.up());
    } else {
        backend_->SetListener(Vector3::zero, Vector3::forward, Vector3::up);
    }
    // Settings go in before Advance, so in the null backend a changed pitch or loop flag already
    // counts for this frame's step. Sources without a voice are skipped.
    for (AudioSource* source : sources_) {
        if (source->voice_ != 0) {
            backend_->Apply(source->voice_, source->CurrentSettings());
        }
    }
    backend_->Advance(seconds);
}

}  // namespace Engine
