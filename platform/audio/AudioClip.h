#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <boost/describe/class.hpp>

#include "platform/audio/EncodedAudio.h"
#include "platform/reflect/ReflectDeclare.h"
#include "platform/scene/Object.h"

namespace Engine {

/// A sound: 32-bit float samples, interleaved by channel, at `frequency()` frames a second. The
/// resource folder gives them from .ogg and .wav files (Resources::Load<AudioClip>
/// ("Sound/BGM/Lobby")); code may also make one from samples it computed.
///
/// A long file (music) is *streamed*: the clip keeps the encoded file and its shape, and each
/// voice playing it decodes it as it goes (AudioStream), so loading it costs neither the decode
/// nor the memory of its samples. Everything but data() answers alike for both kinds.
///
/// A clip without samples is *empty*: sources given one play nothing.
class AudioClip : public Object {
public:
    AudioClip() = default;
    /// `samples` interleaved, `channels` in [1, 8], `frequency` in [1, 384000]; std::invalid_argument
    /// otherwise, or when the sample count is not a whole number of frames.
    AudioClip(std::string name, std::vector<float> samples, int channels, int frequency);
    /// A streamed clip over `encoded` (shape checked as above; null or no frames is an empty clip).
    AudioClip(std::string name, std::shared_ptr<const EncodedAudio> encoded);

    /// Frames (samples per channel).
    std::size_t samples() const;
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    /// Seconds at normal pitch.
    float length() const;
    bool isEmpty() const { return samples() == 0; }
    /// Every sample, interleaved by channel; empty for a streamed clip.
    std::span<const float> data() const { return data_; }
    bool isStreamed() const { return encoded_ != nullptr; }
    /// The encoded file of a streamed clip, else null.
    const std::shared_ptr<const EncodedAudio>& encoded() const { return encoded_; }

    static constexpr int kMaxChannels = 8;
    static constexpr int kMaxFrequency = 384000;

private:
    std::vector<float> data_;
    std::shared_ptr<const EncodedAudio> encoded_;
    int channels_ = 0;
    int frequency_ = 0;

    BOOST_DESCRIBE_CLASS(AudioClip, (Object), (), (), ())
};

}  // namespace Engine

ENGINE_REFLECT_DECLARE(Engine::AudioClip);
