#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/audio/AudioBackend.h"

namespace Engine {

/// Real output through OpenAL Soft: one OpenAL source per voice for its main clip, and a shared
/// pool of sources for one-shots so they overlap (when the pool runs dry the oldest one-shot gives
/// its source up). Decoded clips become OpenAL buffers on first play and are freed once the clip is
/// destroyed. A streamed clip plays through a queue of kStreamBuffers buffers on its voice's
/// source, decoded ahead and refilled once a frame (Advance); the first ones are decoded by Play,
/// so the sound starts at once. OpenAL's axes are right-handed, so z is mirrored on the way in.
///
/// With no sound device, ALSA and OpenAL Soft would print pages of errors on standard error;
/// they are silenced (AudioSystem logs one line) unless ALSOFT_LOGLEVEL is set.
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
    /// A streamed voice's queue: 4 × 8192 frames is about 0.7 s ahead at 44.1 kHz, more than any
    /// frame takes; a longer stall is heard as a gap, after which the stream goes on.
    static constexpr std::size_t kStreamBuffers = 4;
    static constexpr std::size_t kStreamBufferFrames = 8192;

private:
    struct Impl;

    explicit OpenALAudioBackend(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace Engine
