#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

/// A sound file kept as it is stored (Ogg Vorbis, WAV...), with the shape its header gives, for
/// clips that are decoded while they play rather than all at once. Shared, never changed once
/// made, so any number of streams may read it at the same time.
struct EncodedAudio {
    /// Resource path of the file, for messages.
    std::string file;
    std::vector<std::uint8_t> bytes;
    int channels = 0;
    int frequency = 0;
    /// Frames (samples per channel) the header announces; the stream ends where the data does.
    std::size_t frames = 0;
};

}  // namespace Engine
