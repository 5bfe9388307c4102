#include "platform/audio/OpenALAudioBackend.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <span>
#include <unordered_map>
#include <vector>

#include <AL/al.h>
#include <AL/alc.h>
#include <alsa/asoundlib.h>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDecoder.h"
#include "platform/audio/AudioStream.h"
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

/// Mono and stereo go as they are; more channels are folded to mono, which is also what OpenAL can
/// place in space.
int OutputChannels(int channels) {
    return channels == 2 ? 2 : 1;
}

/// `frames` interleaved float frames of `channels` as the 16-bit PCM OpenAL takes, into `pcm`.
void ToPcm(std::span<const float> data, std::size_t frames, int channels, std::vector<std::int16_t>& pcm) {
    const auto in = static_cast<std::size_t>(channels);
    const auto out = static_cast<std::size_t>(OutputChannels(channels));
    pcm.resize(frames * out);
    auto convert = [](float sample) {
        return static_cast<std::int16_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
    };
    if (in <= 2) {
        std::transform(data.begin(), data.begin() + static_cast<long>(frames * in), pcm.begin(), convert);
        return;
    }
    for (std::size_t frame = 0; frame < frames; ++frame) {
        float sum = 0.0f;
        for (std::size_t c = 0; c < in; ++c) {
            sum += data[frame * in + c];
        }
        pcm[frame] = convert(sum / static_cast<float>(in));
    }
}

ALenum FormatFor(int channels) {
    return OutputChannels(channels) == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
}

/// ALSA reports a missing sound card with a screen of messages of its own before OpenAL gives up
/// on it; the one line the audio system logs says all of that.
void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

/// OpenAL Soft and ALSA print to standard error when no device opens. They stay quiet unless
/// whoever runs the program asked for OpenAL's log (ALSOFT_LOGLEVEL), which then shows ALSA's too.
/// OpenAL reads the variable once, at its first call, so this runs before every device is opened.
void QuietDriverMessages() {
    if (std::getenv("ALSOFT_LOGLEVEL") != nullptr) {
        return;
    }
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    snd_lib_error_set_handler(&IgnoreAlsaMessage);
}

}  // namespace

struct OpenALAudioBackend::Impl {
    struct Buffer {
        Ref<AudioClip> clip;
        ALuint id = 0;
    };
    /// A streamed clip playing on a voice: the source's queue holds kStreamBuffers buffers decoded
    /// ahead, each refilled from the reader once OpenAL has played it.
    struct Stream {
        Ref<AudioClip> clip;
        std::unique_ptr<AudioStream> reader;
        std::array<ALuint, kStreamBuffers> buffers{};
        /// Clip frames each queued buffer holds, oldest first (a ring of `queuedCount` entries
        /// from `head`), so the play position can be told from OpenAL's offset into the queue.
        struct Span {
            ALuint buffer = 0;
            std::size_t start = 0;
            std::size_t frames = 0;
        };
        std::array<Span, kStreamBuffers> queued{};
        std::size_t head = 0;
        std::size_t queuedCount = 0;
        /// The reader reached the end and the voice does not loop: nothing more to queue.
        bool ended = false;
        /// Clip frame the reader is at.
        std::size_t position = 0;
        std::vector<float> scratch;
        std::vector<std::int16_t> pcm;
    };
    struct Voice {
        ALuint source = 0;
        ALuint buffer = 0;
        bool paused = false;
        AudioVoiceSettings settings;
        std::unique_ptr<Stream> stream;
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
            DropStream(voice);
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
        std::vector<std::int16_t> pcm;
        if (clip.isStreamed()) {
            // A one-shot of a streamed clip: decoded in full, as short sounds are at load.
            try {
                const AudioDecoder::Result whole =
                    AudioDecoder::Decode(clip.encoded()->bytes, clip.encoded()->file);
                ToPcm(whole.samples, whole.samples.size() / static_cast<std::size_t>(whole.channels),
                      whole.channels, pcm);
            } catch (const std::exception&) {
                return 0;
            }
        } else {
            ToPcm(clip.data(), clip.samples(), clip.channels(), pcm);
        }
        Buffer buffer;
        buffer.clip = Ref<AudioClip>(const_cast<AudioClip*>(&clip));
        alGenBuffers(1, &buffer.id);
        alBufferData(buffer.id, FormatFor(clip.channels()), pcm.data(),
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

    /// Decodes the next stretch of the stream into `buffer` and queues it; false when there is
    /// nothing left to play (the end of a clip that does not loop, or damage).
    bool QueueNext(Voice& voice, ALuint buffer) {
        Stream& stream = *voice.stream;
        const int channels = stream.reader->channels();
        stream.scratch.resize(kStreamBufferFrames * static_cast<std::size_t>(channels));
        std::size_t filled = 0;
        const std::size_t start = stream.position;
        // A loop goes on from the start in the same buffer, so the seam is not heard.
        while (filled < kStreamBufferFrames && !stream.ended) {
            const std::size_t read = stream.reader->Read(
                std::span<float>(stream.scratch).subspan(filled * static_cast<std::size_t>(channels)));
            filled += read;
            stream.position += read;
            if (read == 0) {
                if (voice.settings.loop && stream.position > 0 && !stream.reader->failed() &&
                    stream.reader->Seek(0)) {
                    stream.position = 0;
                } else {
                    stream.ended = true;
                }
            }
        }
        if (filled == 0) {
            return false;
        }
        ToPcm(stream.scratch, filled, channels, stream.pcm);
        alBufferData(buffer, FormatFor(channels), stream.pcm.data(),
                     static_cast<ALsizei>(stream.pcm.size() * sizeof(std::int16_t)),
                     stream.reader->frequency());
        alSourceQueueBuffers(voice.source, 1, &buffer);
        stream.queued[(stream.head + stream.queuedCount) % kStreamBuffers] = {buffer, start, filled};
        ++stream.queuedCount;
        return true;
    }

    /// Empties the source's queue and fills it again from the clip's `frame` on.
    void RestartStream(Voice& voice, std::size_t frame) {
        Stream& stream = *voice.stream;
        alSourceStop(voice.source);
        alSourcei(voice.source, AL_BUFFER, 0);
        stream.head = 0;
        stream.queuedCount = 0;
        stream.ended = !stream.reader->Seek(frame);
        stream.position = stream.ended ? 0 : std::min(frame, stream.reader->frames());
        for (ALuint buffer : stream.buffers) {
            if (!QueueNext(voice, buffer)) {
                break;
            }
        }
    }

    /// Hands the buffers OpenAL has played back to the reader, and starts the source again if it
    /// ran dry while more was coming (a frame long enough to play the whole queue).
    void Refill(Voice& voice) {
        Stream& stream = *voice.stream;
        if (!stream.clip) {
            // The clip was destroyed: what played it stops, as for decoded clips.
            alSourceStop(voice.source);
            voice.paused = false;
            DropStream(voice);
            return;
        }
        ALint processed = 0;
        alGetSourcei(voice.source, AL_BUFFERS_PROCESSED, &processed);
        for (; processed > 0 && stream.queuedCount > 0; --processed) {
            ALuint buffer = 0;
            alSourceUnqueueBuffers(voice.source, 1, &buffer);
            stream.head = (stream.head + 1) % kStreamBuffers;
            --stream.queuedCount;
            QueueNext(voice, buffer);
        }
        if (!voice.paused && stream.queuedCount > 0 && StateOf(voice.source) == AL_STOPPED) {
            alSourcePlay(voice.source);
        }
    }

    /// Seconds into the streamed clip: OpenAL's offset into the queue, from the queued buffers'
    /// places in the clip.
    double StreamTime(const Voice& voice) const {
        const Stream& stream = *voice.stream;
        ALint offset = 0;
        alGetSourcei(voice.source, AL_SAMPLE_OFFSET, &offset);
        auto remaining = static_cast<std::size_t>(std::max(offset, 0));
        for (std::size_t i = 0; i < stream.queuedCount; ++i) {
            const Stream::Span& span = stream.queued[(stream.head + i) % kStreamBuffers];
            if (remaining < span.frames || i + 1 == stream.queuedCount) {
                return static_cast<double>(span.start + std::min(remaining, span.frames)) /
                       stream.reader->frequency();
            }
            remaining -= span.frames;
        }
        return 0.0;
    }

    void DropStream(Voice& voice) {
        if (!voice.stream) {
            return;
        }
        // A playing source keeps its queue; stopped, it lets the buffers go to be deleted.
        alSourceStop(voice.source);
        alSourcei(voice.source, AL_BUFFER, 0);
        alDeleteBuffers(static_cast<ALsizei>(kStreamBuffers), voice.stream->buffers.data());
        voice.stream.reset();
    }

    void PlayStreamed(Voice& voice, const AudioClip& clip, const AudioVoiceSettings& settings,
                      double startSeconds) {
        alSourceStop(voice.source);
        alSourcei(voice.source, AL_BUFFER, 0);
        voice.buffer = 0;
        voice.settings = settings;
        voice.paused = false;
        if (!voice.stream || voice.stream->clip.get() != &clip) {
            DropStream(voice);
            auto reader = AudioStream::Open(clip.encoded(), nullptr);
            if (!reader) {
                return;
            }
            voice.stream = std::make_unique<Stream>();
            voice.stream->clip = Ref<AudioClip>(const_cast<AudioClip*>(&clip));
            voice.stream->reader = std::move(reader);
            alGenBuffers(static_cast<ALsizei>(kStreamBuffers), voice.stream->buffers.data());
        }
        // The source loops by refilling its queue from the start, not by OpenAL's looping.
        ApplyTo(voice.source, settings, 1.0f, false);
        const double seconds = std::clamp(startSeconds, 0.0, static_cast<double>(clip.length()));
        // The first buffers are decoded here, so the sound starts in this frame with no gap.
        RestartStream(voice, static_cast<std::size_t>(seconds * clip.frequency()));
        alSourcePlay(voice.source);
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
    QuietDriverMessages();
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
    impl_->voices.emplace(id, std::move(voice));
    return id;
}

void OpenALAudioBackend::DestroyVoice(AudioVoiceId id) {
    Impl::Voice* voice = impl_->Find(id);
    if (!voice) {
        return;
    }
    Stop(id);
    impl_->DropStream(*voice);
    alDeleteSources(1, &voice->source);
    impl_->voices.erase(id);
}

void OpenALAudioBackend::Play(AudioVoiceId id, const AudioClip& clip, const AudioVoiceSettings& settings,
                              double startSeconds) {
    Impl::Voice* voice = impl_->Find(id);
    if (!voice || clip.isEmpty()) {
        return;
    }
    if (clip.isStreamed()) {
        impl_->PlayStreamed(*voice, clip, settings, startSeconds);
        return;
    }
    impl_->DropStream(*voice);
    const ALuint buffer = impl_->BufferFor(clip);
    if (buffer == 0) {
        return;
    }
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
    if (buffer == 0) {
        return;
    }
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
    if (voice->stream) {
        // Unqueued, so the source reads as stopped and its time as 0; the reader stays for a replay.
        alSourcei(voice->source, AL_BUFFER, 0);
        voice->stream->head = 0;
        voice->stream->queuedCount = 0;
        voice->stream->ended = true;
    }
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
    impl_->ApplyTo(voice->source, settings, 1.0f, settings.loop && !voice->stream);
    for (const Impl::Slot& slot : impl_->pool) {
        if (slot.owner == id) {
            impl_->ApplyTo(slot.source, settings, slot.volumeScale, false);
        }
    }
}

bool OpenALAudioBackend::IsPlaying(AudioVoiceId id) const {
    const Impl::Voice* voice = impl_->Find(id);
    if (!voice) {
        return false;
    }
    const ALint state = StateOf(voice->source);
    // A stream whose queue ran dry in a long frame still plays: the next Advance starts it again.
    const bool starved = state == AL_STOPPED && voice->stream && !voice->paused && !voice->stream->ended &&
                         voice->stream->queuedCount > 0;
    return state == AL_PLAYING || starved;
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
    if (voice->stream) {
        return impl_->StreamTime(*voice);
    }
    ALfloat seconds = 0.0f;
    alGetSourcef(voice->source, AL_SEC_OFFSET, &seconds);
    return seconds;
}

void OpenALAudioBackend::SetTime(AudioVoiceId id, double seconds) {
    Impl::Voice* voice = impl_->Find(id);
    if (!voice || !Sounding(voice->source)) {
        return;
    }
    if (!voice->stream) {
        alSourcef(voice->source, AL_SEC_OFFSET, static_cast<float>(std::max(seconds, 0.0)));
        return;
    }
    const bool paused = StateOf(voice->source) == AL_PAUSED;
    const double length =
        static_cast<double>(voice->stream->reader->frames()) / voice->stream->reader->frequency();
    impl_->RestartStream(*voice, static_cast<std::size_t>(std::clamp(seconds, 0.0, length) *
                                                          voice->stream->reader->frequency()));
    alSourcePlay(voice->source);
    if (paused) {
        alSourcePause(voice->source);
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
    // The device mixes on its own thread; a frame refills the streams' queues, hands back finished
    // one-shot sources and frees the buffers of clips that are gone.
    for (auto& [id, voice] : impl_->voices) {
        if (voice.stream) {
            impl_->Refill(voice);
        }
    }
    for (Impl::Slot& slot : impl_->pool) {
        if (slot.owner != 0 && !Sounding(slot.source)) {
            slot.owner = 0;
        }
    }
    impl_->Sweep();
}

}  // namespace Engine
