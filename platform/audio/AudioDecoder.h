#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/audio/EncodedAudio.h"

namespace Engine {

/// Turns the bytes of an audio file (Ogg Vorbis, WAV and whatever else libsndfile reads) into
/// float samples, or keeps a long one encoded for streaming. Safe on any thread: the resource
/// folder decodes on workers for asynchronous loads.
class AudioDecoder {
public:
    struct Result {
        std::vector<float> samples;  ///< interleaved by channel; empty when `encoded` is set
        int channels = 0;
        int frequency = 0;
        /// Set instead of the samples for a sound long enough to stream.
        std::shared_ptr<const EncodedAudio> encoded;
    };

    /// Throws std::runtime_error naming `file` when the bytes are not a readable sound, hold no
    /// samples, or would decode to more than kMaxSamples samples.
    static Result Decode(std::span<const std::uint8_t> bytes, const std::string& file);

    /// What a clip loaded from a file holds: a sound longer than kStreamAboveSeconds is checked
    /// (its header and first block decode) and kept encoded, so music costs its file size and a few
    /// milliseconds at load rather than its whole decode; shorter ones are decoded (Decode), since
    /// effects must start at once and overlap. Throws as Decode does.
    static Result Load(std::vector<std::uint8_t> bytes, const std::string& file);

    /// About twelve minutes of 48 kHz stereo; a file claiming more is refused rather than letting
    /// one damaged header take the memory.
    static constexpr std::size_t kMaxSamples = std::size_t{64} * 1024 * 1024;
    static constexpr double kStreamAboveSeconds = 5.0;
};

}  // namespace Engine
