#pragma once

#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioPlayRecord.h"

namespace Engine {

/// Plays nothing but keeps time as a real mixer would (clips end, loops wrap, pitch speeds them
/// up) and records every play, one-shot, stop, pause and resume. Used when no output device opens
/// and by tests (PENNYROAD_AUDIO=null).
class NullAudioBackend : public AudioBackend {
public:
    std::string name() const override { return "null"; }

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

    /// Everything recorded, oldest first.
    std::span<const AudioPlayRecord> records() const { return records_; }
    void ClearRecords() { records_.clear(); }
    /// The settings the voice last applied (default settings for an unknown voice).
    AudioVoiceSettings SettingsOf(AudioVoiceId voice) const;
    const Vector3& listenerPosition() const { return listenerPosition_; }
    std::size_t voiceCount() const { return voices_.size(); }

private:
    struct OneShot {
        double remaining = 0.0;  ///< seconds of clip left, at normal pitch
        float pitch = 1.0f;
    };
    struct Voice {
        AudioVoiceSettings settings;
        std::string clip;
        double length = 0.0;
        double position = 0.0;
        bool playing = false;
        bool paused = false;
        std::vector<OneShot> oneShots;
    };

    Voice* Find(AudioVoiceId voice);
    const Voice* Find(AudioVoiceId voice) const;
    void Record(AudioPlayRecord::Kind kind, AudioVoiceId id, const Voice& voice);

    std::unordered_map<AudioVoiceId, Voice> voices_;
    AudioVoiceId next_ = 1;
    std::vector<AudioPlayRecord> records_;
    Vector3 listenerPosition_;
};

}  // namespace Engine
