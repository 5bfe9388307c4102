#pragma once

#include <cstdint>
#include <string>

#include "platform/audio/AudioVoiceSettings.h"
#include "platform/math/Vector3.h"

namespace Engine {

class AudioClip;

/// One engine audio source as the backend knows it.
using AudioVoiceId = std::uint32_t;

/// Where sound goes. Each AudioSource owns one voice: its main clip (play, pause, stop, time) and
/// any number of overlapping one-shots. Backends never keep an AudioClip pointer past the call that
/// passes it unless they can tell when the clip is destroyed. Main thread only.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    /// "null", "openal": for the log and for tests.
    virtual std::string name() const = 0;

    virtual AudioVoiceId CreateVoice() = 0;
    /// Stops everything the voice plays and forgets it.
    virtual void DestroyVoice(AudioVoiceId voice) = 0;

    /// Starts `clip` as the voice's main sound from `startSeconds` into it, replacing what it played.
    virtual void Play(AudioVoiceId voice, const AudioClip& clip, const AudioVoiceSettings& settings,
                      double startSeconds) = 0;
    /// Plays `clip` once over whatever the voice plays, at settings.volume × volumeScale.
    virtual void PlayOneShot(AudioVoiceId voice, const AudioClip& clip, const AudioVoiceSettings& settings,
                             float volumeScale) = 0;
    /// Stops the main sound and the one-shots.
    virtual void Stop(AudioVoiceId voice) = 0;
    /// Holds the main sound and the one-shots where they are; Resume goes on from there.
    virtual void Pause(AudioVoiceId voice) = 0;
    virtual void Resume(AudioVoiceId voice) = 0;
    /// New volume, pitch, loop flag, placement for what the voice plays.
    virtual void Apply(AudioVoiceId voice, const AudioVoiceSettings& settings) = 0;

    /// The main sound is playing (started, not paused, not finished).
    virtual bool IsPlaying(AudioVoiceId voice) const = 0;
    virtual bool IsPaused(AudioVoiceId voice) const = 0;
    /// Playback position of the main sound in seconds; 0 when stopped.
    virtual double Time(AudioVoiceId voice) const = 0;
    virtual void SetTime(AudioVoiceId voice, double seconds) = 0;
    /// One-shots of the voice still sounding.
    virtual int ActiveOneShots(AudioVoiceId voice) const = 0;

    /// The ears, in world space (the engine's left-handed axes).
    virtual void SetListener(const Vector3& position, const Vector3& forward, const Vector3& up) = 0;
    /// Once a frame, after the sources have applied their settings: `seconds` of real time passed.
    virtual void Advance(double seconds) = 0;
};

}  // namespace Engine
