#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Engine {

/// Turns the bytes of an audio file (Ogg Vorbis, WAV and whatever else libsndfile reads) into
/// float samples. Safe on any thread: the resource folder decodes on workers for asynchronous loads.
class AudioDecoder {
public:
    struct Result {
        std::vector<float> samples;  ///< interleaved by channel
        int channels = 0;
        int frequency = 0;
    };

    /// Throws std::runtime_error naming `file` when the bytes are not a readable sound, hold no
    /// samples, or would decode to more than kMaxSamples samples.
    static Result Decode(std::span<const std::uint8_t> bytes, const std::string& file);

    /// About twelve minutes of 48 kHz stereo; a file claiming more is refused rather than letting
    /// one damaged header take the memory.
    static constexpr std::size_t kMaxSamples = std::size_t{64} * 1024 * 1024;
};

}  // namespace Engine
