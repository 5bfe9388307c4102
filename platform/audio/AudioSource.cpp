/*
 * Turns a source's fields and calls into requests on one backend voice. The voice is created by
 * the first play that gets past the checks, which also registers the source with the audio system;
 * until then the other calls have no voice to act on. Each play passes a fresh snapshot of clamped
 * settings. A start position set while nothing plays waits in pendingTime_ until Play uses it or
 * Stop clears it.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/audio/AudioSystem.h"
#include "platform/log/LogConsole.h"
#include "platform/reflect/Reflect.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

ENGINE_REFLECT_DEFINE(Engine::AudioSource);

namespace Engine {

namespace {

// std::clamp and std::max do not reliably remove a NaN, so values pass through here before they
// are limited.
float Finite(float value, float fallback) {
    return std::isfinite(value) ? value : fallback;
}

}  // namespace

AudioSource::~AudioSource() {
    if (system_) {
        // The voice goes before the source is unregistered; a source that never needed a voice has
        // no system and skips both.
        if (voice_ != 0) {
            system_->backend().DestroyVoice(voice_);
        }
        system_->RemoveSource(*this);
    }
}

bool AudioSource::EnsureVoice() {
    if (voice_ != 0) {
        return true;
    }
    // Registration happens once. If CreateVoice gives 0, system_ stays set and the next play only
    // tries for a voice again. A nonzero voice_ therefore implies a valid system_, which the other
    // methods rely on.
    if (!system_) {
        system_ = &AudioSystem::Current();
        system_->AddSource(*this);
    }
    voice_ = system_->backend().CreateVoice();
    return voice_ != 0;
}

bool AudioSource::CanPlay(const char* operation) const {
    if (!isActiveAndEnabled()) {
        LogConsole::Warning(std::string("AudioSource.") + operation + ": the source on '" +
                            (sceneObject() ? sceneObject()->name() : std::string("(no object)")) +
                            "' is disabled or its object inactive; nothing plays");
        return false;
    }
    return true;
}

AudioVoiceSettings AudioSource::CurrentSettings() const {
    AudioVoiceSettings settings;
    // Each factor is limited before multiplying: volume 1.5 counts as 1, and with mixLevel 0.4 the
    // result is 0.4.
    settings.volume =
        std::clamp(Finite(volume, 1.0f), 0.0f, 1.0f) * std::clamp(Finite(mixLevel, 1.0f), 0.0f, 1.0f);
    // Only a non-finite pitch is replaced here; its range is left to the backend.
    settings.pitch = Finite(pitch, 1.0f);
    settings.loop = loop;
    settings.spatialBlend = std::clamp(Finite(spatialBlend, 0.0f), 0.0f, 1.0f);
    settings.minDistance = std::max(Finite(minDistance, 1.0f), 0.0f);
    // The far distance never falls below the near one: 10 and 5 become 10 and 10.
    settings.maxDistance = std::max(Finite(maxDistance, 500.0f), settings.minDistance);
    if (const Transform* at = transform()) {
        settings.position = at->position();
    }
    return settings;
}

void AudioSource::Play() {
    AudioClip* playing = clip.get();
    if (!playing) {
        // CanPlay logs its own warning, so a disabled source without a clip gets one message, not
        // two.
        if (CanPlay("Play")) {
            LogConsole::Warning("AudioSource.Play: no clip on '" + sceneObject()->name() + "'");
        }
        return;
    }
    if (!CanPlay("Play") || !EnsureVoice()) {
        return;
    }
    // The start position serves one Play: after SetTime(12) on a stopped source, the first Play
    // starts at 12 and the next at 0. A Play refused above leaves it waiting.
    const double start = pendingTime_;
    pendingTime_ = 0.0;
    if (playing->isEmpty()) {
        return;
    }
    system_->backend().Play(voice_, *playing, CurrentSettings(), start);
}

void AudioSource::Stop() {
    pendingTime_ = 0.0;
    if (voice_ != 0) {
        system_->backend().Stop(voice_);
    }
}

void AudioSource::Pause() {
    if (voice_ != 0) {
        system_->backend().Pause(voice_);
    }
}

void AudioSource::UnPause() {
    if (voice_ != 0) {
        system_->backend().Resume(voice_);
    }
}

void AudioSource::PlayOneShot(AudioClip* oneShot, float volumeScale) {
    if (!oneShot) {
        if (CanPlay("PlayOneShot")) {
            LogConsole::Warning("AudioSource.PlayOneShot: no clip given on '" + sceneObject()->name() + "'");
        }
        return;
    }
    // The empty check precedes EnsureVoice, so a silent clip creates no voice.
    if (!CanPlay("PlayOneShot") || oneShot->isEmpty() || !EnsureVoice()) {
        return;
    }
    // The scale has no upper limit here: 2 stays 2, while -1 becomes 0.
    system_->backend().PlayOneShot(voice_, *oneShot, CurrentSettings(),
                                   std::max(Finite(volumeScale, 1.0f), 0.0f));
}

bool AudioSource::isPlaying() const {
    return voice_ != 0 && system_->backend().IsPlaying(voice_);
}

float AudioSource::time() const {
    // A paused voice still has a position; once stopped or finished, the pending start is reported
    // instead.
    if (voice_ != 0 && (system_->backend().IsPlaying(voice_) || system_->backend().IsPaused(voice_))) {
        return static_cast<float>(system_->backend().Time(voice_));
    }
    return static_cast<float>(pendingTime_);
}

void AudioSource::SetTime(float seconds) {
    // Negative and non-finite times become 0.
    const double at = std::isfinite(seconds) ? std::max(0.0, static_cast<double>(seconds)) : 0.0;
    if (voice_ != 0 && (system_->backend().IsPlaying(voice_) || system_->backend().IsPaused(voice_))) {
        system_->backend().SetTime(voice_, at);
    } else {
        pendingTime_ = at;
    }
}

int AudioSource::activeOneShots() const {
    return voice_ != 0 ? system_->backend().ActiveOneShots(voice_) : 0;
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) {
        Play();
    }
}

void AudioSource::OnDisable() {
    // Without a voice the pending start is kept, so a time set before the first play survives
    // disabling.
    if (voice_ == 0) {
        return;
    }
    AudioBackend& backend = system_->backend();
    // Only a source that sounds is stopped, so destroying silent ones leaves no stop behind.
    if (backend.IsPlaying(voice_) || backend.IsPaused(voice_) || backend.ActiveOneShots(voice_) > 0) {
        backend.Stop(voice_);
    }
    pendingTime_ = 0.0;
}

}  // namespace Engine
