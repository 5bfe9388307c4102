#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include <boost/describe/class.hpp>

#include "platform/reflect/ReflectDeclare.h"
#include "platform/scene/Object.h"

namespace Engine {

/// A decoded sound: 32-bit float samples, interleaved by channel, at `frequency()` frames a
/// second. The resource folder gives them from .ogg and .wav files (Resources::Load<AudioClip>
/// ("Sound/BGM/Lobby")); code may also make one from samples it computed.
///
/// A clip without samples is *empty*: sources given one play nothing.
class AudioClip : public Object {
public:
    AudioClip() = default;
    /// `samples` interleaved, `channels` in [1, 8], `frequency` in [1, 384000]; std::invalid_argument
    /// otherwise, or when the sample count is not a whole number of frames.
    AudioClip(std::string name, std::vector<float> samples, int channels, int frequency);

    /// Frames (samples per channel).
    std::size_t samples() const {
        return channels_ > 0 ? data_.size() / static_cast<std::size_t>(channels_) : 0;
    }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    /// Seconds at normal pitch.
    float length() const;
    bool isEmpty() const { return data_.empty(); }
    /// Every sample, interleaved by channel.
    std::span<const float> data() const { return data_; }

    static constexpr int kMaxChannels = 8;
    static constexpr int kMaxFrequency = 384000;

private:
    std::vector<float> data_;
    int channels_ = 0;
    int frequency_ = 0;

    BOOST_DESCRIBE_CLASS(AudioClip, (Object), (), (), ())
};

}  // namespace Engine

ENGINE_REFLECT_DECLARE(Engine::AudioClip);
