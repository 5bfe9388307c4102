#pragma once

#include <boost/describe/class.hpp>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioVoiceSettings.h"
#include "platform/reflect/ReflectDeclare.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

namespace Engine {

class AudioSystem;

/// Plays clips from its object: one main clip (loop, volume, pitch, time, pause) and any number of
/// one-shots over it. Several sources on one object are independent channels.
///
/// The fields are the serialized settings; changes reach the mixer at Play and once a frame after
/// that. `spatialBlend` 0 is plain stereo, 1 places the sound at the object (heard from the
/// AudioListener) with full volume inside `minDistance`, falling off as minDistance / distance
/// beyond it and no further after `maxDistance`.
///
/// Playing needs a running source (enabled, object active); asked of one that is not, a play logs
/// a warning and does nothing, as does playing with no clip. An empty clip plays nothing, silently.
/// Disabling the source stops it; enabling it with `playOnAwake` plays its clip from the start.
class AudioSource : public Behaviour {
public:
    AudioSource() = default;
    ~AudioSource() override;

    Ref<AudioClip> clip;
    bool loop = false;
    /// 0 to 1.
    float volume = 1.0f;
    /// Playback speed; above 0 (lower values are raised to the smallest the mixer takes).
    float pitch = 1.0f;
    bool playOnAwake = true;
    /// 0 to 1.
    float spatialBlend = 0.0f;
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    /// The listener's own level for this source, 0 to 1 (a music or effects volume the player
    /// sets), multiplied into `volume` in the mixer. Kept apart from `volume`, which the game
    /// itself sets and reads; not saved with the scene.
    float mixLevel = 1.0f;

    /// Plays `clip` from the start, or from the time set while it was stopped (so a second source
    /// can take over a clip where another is: `b.clip = a.clip; b.SetTime(a.time()); b.Play();`).
    void Play();
    /// Stops the clip and every one-shot; time goes back to 0.
    void Stop();
    void Pause();
    void UnPause();
    /// Plays `oneShot` once at volume × `volumeScale`, overlapping whatever else this source plays;
    /// it ignores `loop` and is not affected by the main clip's Play or time.
    void PlayOneShot(AudioClip* oneShot, float volumeScale = 1.0f);

    /// The main clip is playing (not paused, not finished).
    bool isPlaying() const;
    /// Seconds into the main clip.
    float time() const;
    void SetTime(float seconds);
    /// One-shots of this source still sounding.
    int activeOneShots() const;

    /// The settings as the mixer gets them: fields clamped to their ranges, the object's position.
    AudioVoiceSettings CurrentSettings() const;
    /// The backend voice, 0 before the first play.
    AudioVoiceId voice() const { return voice_; }

private:
    void OnEnable() override;
    void OnDisable() override;

    friend class AudioSystem;
    /// The voice, made on first use.
    bool EnsureVoice();
    bool CanPlay(const char* operation) const;

    AudioSystem* system_ = nullptr;
    AudioVoiceId voice_ = 0;
    /// Where the next Play starts, set by SetTime while stopped.
    double pendingTime_ = 0.0;

    BOOST_DESCRIBE_CLASS(AudioSource, (Behaviour),
                         (clip, loop, volume, pitch, playOnAwake, spatialBlend, minDistance, maxDistance), (),
                         ())
};

}  // namespace Engine

ENGINE_REFLECT_DECLARE(Engine::AudioSource);
