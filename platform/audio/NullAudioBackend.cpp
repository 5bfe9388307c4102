/*
 * Simulates playback by arithmetic on a map of voices. Requests look their voice up through Find
 * and have no effect for an unknown id, while Advance moves the main clips and counts down the
 * one-shots. Records come from requests alone, so a clip that ends by itself leaves none. Playing
 * and paused are separate flags, and a pause freezes the main clip and the one-shots together.
 */
#include "platform/audio/NullAudioBackend.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClip.h"

namespace Engine {

namespace {

/// The mixers refuse a pitch at or below zero; the smallest one they accept is near stand-still.
float UsablePitch(float pitch) {
    // NaN and infinity become normal speed, while 0 and -2 both become 0.01.
    return std::isfinite(pitch) ? std::max(pitch, 0.01f) : 1.0f;
}

}  // namespace

AudioVoiceId NullAudioBackend::CreateVoice() {
    // Ids count up from 1 and are not reused after DestroyVoice; 0 is left out because AudioSource
    // takes it to mean no voice.
    const AudioVoiceId id = next_++;
    voices_.emplace(id, Voice{});
    return id;
}

void NullAudioBackend::DestroyVoice(AudioVoiceId voice) {
    voices_.erase(voice);
}

// The pointer stays valid until this voice is erased, since unordered_map keeps element addresses
// even when it rehashes.
NullAudioBackend::Voice* NullAudioBackend::Find(AudioVoiceId voice) {
    const auto found = voices_.find(voice);
    return found == voices_.end() ? nullptr : &found->second;
}

const NullAudioBackend::Voice* NullAudioBackend::Find(AudioVoiceId voice) const {
    const auto found = voices_.find(voice);
    return found == voices_.end() ? nullptr : &found->second;
}

// Copies the voice's state as it is now, so it matters whether a caller records before or after
// changing the voice. volumeScale keeps its default of 1.
void NullAudioBackend::Record(AudioPlayRecord::Kind kind, AudioVoiceId id, const Voice& voice) {
    AudioPlayRecord record;
    record.kind = kind;
    record.voice = id;
    record.clip = voice.clip;
    record.volume = voice.settings.volume;
    record.loop = voice.settings.loop;
    record.pitch = voice.settings.pitch;
    record.startTime = voice.position;
    records_.push_back(std::move(record));
}

void NullAudioBackend::Play(AudioVoiceId id, const AudioClip& clip, const AudioVoiceSettings& settings,
                            double startSeconds) {
    Voice* voice = Find(id);
    if (!voice || clip.isEmpty()) {
        return;
    }
    voice->settings = settings;
    voice->clip = clip.name();
    voice->length = clip.length();
    // A start beyond the end is held at the end: a 2-second clip started at 5 gets position 2, and
    // the next Advance with positive time finishes it, or wraps it when it loops.
    voice->position = std::clamp(startSeconds, 0.0, voice->length);
    voice->playing = true;
    // Play also lifts a pause, so one-shots frozen with the voice run on.
    voice->paused = false;
    Record(AudioPlayRecord::Kind::Play, id, *voice);
}

void NullAudioBackend::PlayOneShot(AudioVoiceId id, const AudioClip& clip, const AudioVoiceSettings& settings,
                                   float volumeScale) {
    Voice* voice = Find(id);
    if (!voice || clip.isEmpty()) {
        return;
    }
    voice->settings = settings;
    // The pitch is fixed when the one-shot starts; a later Apply changes only the speed of the
    // main clip.
    voice->oneShots.push_back({clip.length(), UsablePitch(settings.pitch)});
    AudioPlayRecord record;
    record.kind = AudioPlayRecord::Kind::OneShot;
    record.voice = id;
    record.clip = clip.name();
    record.volume = settings.volume;
    record.volumeScale = volumeScale;
    // A one-shot never loops, whatever the source's own flag says.
    record.loop = false;
    record.pitch = settings.pitch;
    records_.push_back(std::move(record));
}

void NullAudioBackend::Stop(AudioVoiceId id) {
    Voice* voice = Find(id);
    if (!voice) {
        return;
    }
    // Recorded before the reset, so startTime shows where the clip was when it was stopped.
    // Stopping a silent voice is recorded too.
    Record(AudioPlayRecord::Kind::Stop, id, *voice);
    voice->playing = false;
    voice->paused = false;
    voice->position = 0.0;
    voice->oneShots.clear();
}

void NullAudioBackend::Pause(AudioVoiceId id) {
    Voice* voice = Find(id);
    // A voice with nothing but one-shots can be paused as well. Pausing twice, or pausing a silent
    // voice, leaves no record.
    if (!voice || voice->paused || (!voice->playing && voice->oneShots.empty())) {
        return;
    }
    voice->paused = true;
    Record(AudioPlayRecord::Kind::Pause, id, *voice);
}

void NullAudioBackend::Resume(AudioVoiceId id) {
    Voice* voice = Find(id);
    if (!voice || !voice->paused) {
        return;
    }
    // Pause left the playing flag alone, so the main clip goes on only if it was under way before.
    voice->paused = false;
    Record(AudioPlayRecord::Kind::Resume, id, *voice);
}

void NullAudioBackend::Apply(AudioVoiceId id, const AudioVoiceSettings& settings) {
    if (Voice* voice = Find(id)) {
        voice->settings = settings;
    }
}

bool NullAudioBackend::IsPlaying(AudioVoiceId id) const {
    const Voice* voice = Find(id);
    return voice && voice->playing && !voice->paused;
}

bool NullAudioBackend::IsPaused(AudioVoiceId id) const {
    const Voice* voice = Find(id);
    return voice && voice->paused;
}

double NullAudioBackend::Time(AudioVoiceId id) const {
    const Voice* voice = Find(id);
    return voice && (voice->playing || voice->paused) ? voice->position : 0.0;
}

void NullAudioBackend::SetTime(AudioVoiceId id, double seconds) {
    if (Voice* voice = Find(id); voice && voice->playing) {
        voice->position = std::clamp(seconds, 0.0, voice->length);
    }
}

int NullAudioBackend::ActiveOneShots(AudioVoiceId id) const {
    const Voice* voice = Find(id);
    return voice ? static_cast<int>(voice->oneShots.size()) : 0;
}

void NullAudioBackend::SetListener(const Vector3& position, const Vector3&, const Vector3&) {
    listenerPosition_ = position;
}

AudioVoiceSettings NullAudioBackend::SettingsOf(AudioVoiceId id) const {
    const Voice* voice = Find(id);
    return voice ? voice->settings : AudioVoiceSettings{};
}

void NullAudioBackend::Advance(double seconds) {
    // The negated comparison turns away NaN along with zero and negative times.
    if (!(seconds > 0.0)) {
        return;
    }
    for (auto& [id, voice] : voices_) {
        if (voice.paused) {
            continue;
        }
        const double step = seconds * UsablePitch(voice.settings.pitch);
        if (voice.playing) {
            voice.position += step;
            if (voice.position >= voice.length) {
                if (voice.settings.loop && voice.length > 0.0) {
                    // Keeps the overshoot so that loops stay in time: a 2-second clip at 1.9 with
                    // a step of 0.3 reaches 2.2 and goes on from 0.2. fmod also covers a step
                    // longer than the whole clip.
                    voice.position = std::fmod(voice.position, voice.length);
                } else {
                    // Finished on its own: not a stop request, so nothing is recorded.
                    voice.playing = false;
                    voice.position = 0.0;
                }
            }
        }
        for (OneShot& shot : voice.oneShots) {
            // Time left is counted in clip seconds, so a 1-second clip at pitch 2 is gone after
            // 0.5 seconds of playback.
            shot.remaining -= seconds * shot.pitch;
        }
        std::erase_if(voice.oneShots, [](const OneShot& shot) { return shot.remaining <= 0.0; });
    }
}

}  // namespace Engine
