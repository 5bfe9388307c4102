#pragma once

#include <memory>
#include <string>

#include "platform/audio/AudioBackend.h"

namespace Engine {

/// Real output through OpenAL Soft: one OpenAL source per voice for its main clip, and a shared
/// pool of sources for one-shots so they overlap (when the pool runs dry the oldest one-shot gives
/// its source up). Clips become OpenAL buffers on first play and are freed once the clip is
/// destroyed. OpenAL's axes are right-handed, so z is mirrored on the way in.
class OpenALAudioBackend : public AudioBackend {
public:
    /// Opens the output device named `device`, or the default one (OpenAL Soft's configuration
    /// picks it: ALSOFT_CONF, ALSOFT_DRIVERS); null with the reason in `error` when it does not open.
    static std::unique_ptr<OpenALAudioBackend> Open(std::string* error, const char* device = nullptr);
    ~OpenALAudioBackend() override;

    std::string name() const override { return "openal"; }

    AudioVoiceId CreateVoice() override;
    void DestroyVoice(AudioVoiceId voice) override;
    void Play(AudioVoiceId voice, const AudioClip& clip, const AudioVoiceSettings& settings,
              double startSeconds) override;
    void PlayOneShot(AudioVoiceId voice, const AudioClip& clip, const AudioVoiceSettings& settings,
                     float volumeScale) override;
    void Stop(AudioVoiceId voice) override;
    void Pause(AudioVoiceId voice) override;
    void Resume(AudioVoiceId voice) override;
    void Apply(AudioVoiceId voice, const AudioVoiceSettings& settings) override;
    bool IsPlaying(AudioVoiceId voice) const override;
    bool IsPaused(AudioVoiceId voice) const override;
    double Time(AudioVoiceId voice) const override;
    void SetTime(AudioVoiceId voice, double seconds) override;
    int ActiveOneShots(AudioVoiceId voice) const override;
    void SetListener(const Vector3& position, const Vector3& forward, const Vector3& up) override;
    void Advance(double seconds) override;

    /// Sources kept for one-shots across all voices.
    static constexpr int kOneShotPool = 32;

private:
    struct Impl;
    explicit OpenALAudioBackend(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace Engine
