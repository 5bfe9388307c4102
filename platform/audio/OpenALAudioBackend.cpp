#include "platform/audio/OpenALAudioBackend.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <AL/al.h>
#include <AL/alc.h>

#include "platform/audio/AudioClip.h"
#include "platform/scene/Ref.h"

namespace Engine {

namespace {

/// OpenAL is right-handed (z towards the viewer); the engine's z points forward.
void SetVector(ALuint source, ALenum parameter, const Vector3& v) {
    alSource3f(source, parameter, v.x, v.y, -v.z);
}

ALint StateOf(ALuint source) {
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

bool Sounding(ALuint source) {
    const ALint state = StateOf(source);
    return state == AL_PLAYING || state == AL_PAUSED;
}

}  // namespace

struct OpenALAudioBackend::Impl {
    struct Buffer {
        Ref<AudioClip> clip;
        ALuint id = 0;
    };
    struct Voice {
        ALuint source = 0;
        ALuint buffer = 0;
        bool paused = false;
        AudioVoiceSettings settings;
    };
    struct Slot {
        ALuint source = 0;
        ALuint buffer = 0;
        AudioVoiceId owner = 0;
        std::uint64_t started = 0;
        float volumeScale = 1.0f;
    };

    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    std::unordered_map<const AudioClip*, Buffer> buffers;
    std::unordered_map<AudioVoiceId, Voice> voices;
    std::vector<Slot> pool;
    AudioVoiceId nextVoice = 1;
    std::uint64_t oneShotCount = 0;
    Vector3 listener;

    ~Impl() {
        for (auto& [id, voice] : voices) {
            alSourceStop(voice.source);
            alDeleteSources(1, &voice.source);
        }
        for (Slot& slot : pool) {
            alSourceStop(slot.source);
            alDeleteSources(1, &slot.source);
        }
        for (auto& [clip, buffer] : buffers) {
            alDeleteBuffers(1, &buffer.id);
        }
        alcMakeContextCurrent(nullptr);
        if (context) {
            alcDestroyContext(context);
        }
        if (device) {
            alcCloseDevice(device);
        }
    }

    Voice* Find(AudioVoiceId id) {
        const auto found = voices.find(id);
        return found == voices.end() ? nullptr : &found->second;
    }
    const Voice* Find(AudioVoiceId id) const {
        const auto found = voices.find(id);
        return found == voices.end() ? nullptr : &found->second;
    }

    void ApplyTo(ALuint source, const AudioVoiceSettings& settings, float gainScale, bool loop) const {
        alSourcef(source, AL_GAIN, settings.volume * gainScale);
        alSourcef(source, AL_PITCH, std::isfinite(settings.pitch) ? std::max(settings.pitch, 0.01f) : 1.0f);
        alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
        // A partial blend is heard from part of the way between the ears and the object: OpenAL
        // has no mix of placed and unplaced sound of its own.
        SetVector(source, AL_POSITION, listener + (settings.position - listener) * settings.spatialBlend);
        // The inverse-distance model with reference = minDistance gives minDistance / distance;
        // a zero reference would silence the sound outright, so it is kept just above.
        const float reference = std::max(settings.minDistance, 0.001f);
        alSourcef(source, AL_REFERENCE_DISTANCE, reference);
        alSourcef(source, AL_MAX_DISTANCE, std::max(settings.maxDistance, reference));
        alSourcef(source, AL_ROLLOFF_FACTOR, 1.0f);
    }

    void Release(const Buffer& buffer) {
        for (auto& [id, voice] : voices) {
            if (voice.buffer == buffer.id) {
                alSourceStop(voice.source);
                alSourcei(voice.source, AL_BUFFER, 0);
                voice.buffer = 0;
                voice.paused = false;
            }
        }
        for (Slot& slot : pool) {
            if (slot.buffer == buffer.id) {
                alSourceStop(slot.source);
                alSourcei(slot.source, AL_BUFFER, 0);
                slot.buffer = 0;
                slot.owner = 0;
            }
        }
        alDeleteBuffers(1, &buffer.id);
    }

    ALuint BufferFor(const AudioClip& clip) {
        if (auto found = buffers.find(&clip); found != buffers.end()) {
            if (found->second.clip.get() == &clip) {
                return found->second.id;
            }
            // A new clip where a destroyed one lived.
            Release(found->second);
            buffers.erase(found);
        }
        const auto channels = static_cast<std::size_t>(clip.channels());
        const std::size_t frames = clip.samples();
        const auto data = clip.data();
        // Mono and stereo go as they are; more channels are folded to mono, which is also what
        // OpenAL can place in space.
        const std::size_t outChannels = channels == 2 ? 2 : 1;
        std::vector<std::int16_t> pcm(frames * outChannels);
        auto toPcm = [](float sample) {
            return static_cast<std::int16_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
        };
        if (channels <= 2) {
            std::transform(data.begin(), data.end(), pcm.begin(), toPcm);
        } else {
            for (std::size_t frame = 0; frame < frames; ++frame) {
                float sum = 0.0f;
                for (std::size_t c = 0; c < channels; ++c) {
                    sum += data[frame * channels + c];
                }
                pcm[frame] = toPcm(sum / static_cast<float>(channels));
            }
        }
        Buffer buffer;
        buffer.clip = Ref<AudioClip>(const_cast<AudioClip*>(&clip));
        alGenBuffers(1, &buffer.id);
        alBufferData(buffer.id, outChannels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                     static_cast<ALsizei>(pcm.size() * sizeof(std::int16_t)), clip.frequency());
        buffers.emplace(&clip, buffer);
        return buffer.id;
    }

    /// Buffers of destroyed clips go, and whatever still played them stops.
    void Sweep() {
        for (auto it = buffers.begin(); it != buffers.end();) {
            if (!it->second.clip) {
                Release(it->second);
                it = buffers.erase(it);
            } else {
                ++it;
            }
        }
    }

    Slot& FreeSlot() {
        for (Slot& slot : pool) {
            if (slot.owner == 0) {
                return slot;
            }
        }
        if (pool.size() < static_cast<std::size_t>(kOneShotPool)) {
            Slot slot;
            alGenSources(1, &slot.source);
            pool.push_back(slot);
            return pool.back();
        }
        Slot& oldest = *std::min_element(pool.begin(), pool.end(),
                                         [](const Slot& a, const Slot& b) { return a.started < b.started; });
        alSourceStop(oldest.source);
        oldest.owner = 0;
        return oldest;
    }
};

std::unique_ptr<OpenALAudioBackend> OpenALAudioBackend::Open(std::string* error, const char* device) {
    auto impl = std::make_unique<Impl>();
    impl->device = alcOpenDevice(device);
    if (!impl->device) {
        if (error) {
            *error = device ? "OpenAL could not open the output device '" + std::string(device) + "'"
                            : std::string("OpenAL could not open an output device");
        }
        return nullptr;
    }
    impl->context = alcCreateContext(impl->device, nullptr);
    if (!impl->context || alcMakeContextCurrent(impl->context) != ALC_TRUE) {
        if (error) {
            *error = "OpenAL could not create a context on its device";
        }
        return nullptr;
    }
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    return std::unique_ptr<OpenALAudioBackend>(new OpenALAudioBackend(std::move(impl)));
}

OpenALAudioBackend::OpenALAudioBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

OpenALAudioBackend::~OpenALAudioBackend() = default;

AudioVoiceId OpenALAudioBackend::CreateVoice() {
    Impl::Voice voice;
    alGetError();
    alGenSources(1, &voice.source);
    if (alGetError() != AL_NO_ERROR) {
        return 0;
    }
    const AudioVoiceId id = impl_->nextVoice++;
    impl_->voices.emplace(id, voice);
    return id;
}

void OpenALAudioBackend::DestroyVoice(AudioVoiceId id) {
    Impl::Voice* voice = impl_->Find(id);
    if (!voice) {
        return;
    }
    Stop(id);
    alDeleteSources(1, &voice->source);
    impl_->voices.erase(id);
}

void OpenALAudioBackend::Play(AudioVoiceId id, const AudioClip& clip, const AudioVoiceSettings& settings,
                              double startSeconds) {
    Impl::Voice* voice = impl_->Find(id);
    if (!voice || clip.isEmpty()) {
        return;
    }
    const ALuint buffer = impl_->BufferFor(clip);
    alSourceStop(voice->source);
    alSourcei(voice->source, AL_BUFFER, static_cast<ALint>(buffer));
    voice->buffer = buffer;
    voice->settings = settings;
    voice->paused = false;
    impl_->ApplyTo(voice->source, settings, 1.0f, settings.loop);
    alSourcef(voice->source, AL_SEC_OFFSET,
              static_cast<float>(std::clamp(startSeconds, 0.0, static_cast<double>(clip.length()))));
    alSourcePlay(voice->source);
}

void OpenALAudioBackend::PlayOneShot(AudioVoiceId id, const AudioClip& clip,
                                     const AudioVoiceSettings& settings, float volumeScale) {
    if (!impl_->Find(id) || clip.isEmpty()) {
        return;
    }
    const ALuint buffer = impl_->BufferFor(clip);
    Impl::Slot& slot = impl_->FreeSlot();
    alSourcei(slot.source, AL_BUFFER, static_cast<ALint>(buffer));
    slot.buffer = buffer;
    slot.owner = id;
    slot.started = ++impl_->oneShotCount;
    slot.volumeScale = volumeScale;
    impl_->ApplyTo(slot.source, settings, volumeScale, false);
    alSourcePlay(slot.source);
}

void OpenALAudioBackend::Stop(AudioVoiceId id) {
    Impl::Voice* voice = impl_->Find(id);
    if (!voice) {
        return;
    }
    alSourceStop(voice->source);
    voice->paused = false;
    for (Impl::Slot& slot : impl_->pool) {
        if (slot.owner == id) {
            alSourceStop(slot.source);
            slot.owner = 0;
        }
    }
}

void OpenALAudioBackend::Pause(AudioVoiceId id) {
    Impl::Voice* voice = impl_->Find(id);
    if (!voice || voice->paused) {
        return;
    }
    bool any = false;
    if (StateOf(voice->source) == AL_PLAYING) {
        alSourcePause(voice->source);
        any = true;
    }
    for (Impl::Slot& slot : impl_->pool) {
        if (slot.owner == id && StateOf(slot.source) == AL_PLAYING) {
            alSourcePause(slot.source);
            any = true;
        }
    }
    voice->paused = any;
}

void OpenALAudioBackend::Resume(AudioVoiceId id) {
    Impl::Voice* voice = impl_->Find(id);
    if (!voice || !voice->paused) {
        return;
    }
    voice->paused = false;
    if (StateOf(voice->source) == AL_PAUSED) {
        alSourcePlay(voice->source);
    }
    for (Impl::Slot& slot : impl_->pool) {
        if (slot.owner == id && StateOf(slot.source) == AL_PAUSED) {
            alSourcePlay(slot.source);
        }
    }
}

void OpenALAudioBackend::Apply(AudioVoiceId id, const AudioVoiceSettings& settings) {
    Impl::Voice* voice = impl_->Find(id);
    if (!voice) {
        return;
    }
    voice->settings = settings;
    impl_->ApplyTo(voice->source, settings, 1.0f, settings.loop);
    for (const Impl::Slot& slot : impl_->pool) {
        if (slot.owner == id) {
            impl_->ApplyTo(slot.source, settings, slot.volumeScale, false);
        }
    }
}

bool OpenALAudioBackend::IsPlaying(AudioVoiceId id) const {
    const Impl::Voice* voice = impl_->Find(id);
    return voice && StateOf(voice->source) == AL_PLAYING;
}

bool OpenALAudioBackend::IsPaused(AudioVoiceId id) const {
    const Impl::Voice* voice = impl_->Find(id);
    return voice && voice->paused;
}

double OpenALAudioBackend::Time(AudioVoiceId id) const {
    const Impl::Voice* voice = impl_->Find(id);
    if (!voice || !Sounding(voice->source)) {
        return 0.0;
    }
    ALfloat seconds = 0.0f;
    alGetSourcef(voice->source, AL_SEC_OFFSET, &seconds);
    return seconds;
}

void OpenALAudioBackend::SetTime(AudioVoiceId id, double seconds) {
    const Impl::Voice* voice = impl_->Find(id);
    if (voice && Sounding(voice->source)) {
        alSourcef(voice->source, AL_SEC_OFFSET, static_cast<float>(std::max(seconds, 0.0)));
    }
}

int OpenALAudioBackend::ActiveOneShots(AudioVoiceId id) const {
    int count = 0;
    for (const Impl::Slot& slot : impl_->pool) {
        if (slot.owner == id && Sounding(slot.source)) {
            ++count;
        }
    }
    return count;
}

void OpenALAudioBackend::SetListener(const Vector3& position, const Vector3& forward, const Vector3& up) {
    impl_->listener = position;
    alListener3f(AL_POSITION, position.x, position.y, -position.z);
    const ALfloat orientation[6] = {forward.x, forward.y, -forward.z, up.x, up.y, -up.z};
    alListenerfv(AL_ORIENTATION, orientation);
}

void OpenALAudioBackend::Advance(double) {
    // The device mixes on its own thread; a frame only hands back finished one-shot sources and
    // frees the buffers of clips that are gone.
    for (Impl::Slot& slot : impl_->pool) {
        if (slot.owner != 0 && !Sounding(slot.source)) {
            slot.owner = 0;
        }
    }
    impl_->Sweep();
}

}  // namespace Engine
