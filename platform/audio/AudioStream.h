#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/audio/EncodedAudio.h"

namespace Engine {

/// One reader over an encoded sound (libsndfile through memory callbacks): float samples in
/// [-1, 1], interleaved by channel, a block at a time, from wherever it was sought to. Each playing
/// voice has its own. Safe on any thread, one thread at a time per stream.
class AudioStream {
public:
    /// A stream at the start of `audio`; null with the reason in `error` when the bytes are not a
    /// readable sound.
    static std::unique_ptr<AudioStream> Open(std::shared_ptr<const EncodedAudio> audio, std::string* error);
    /// The same over bytes the caller keeps alive for the stream's life (a whole-file decode).
    static std::unique_ptr<AudioStream> OpenBytes(std::span<const std::uint8_t> bytes, std::string* error);
    ~AudioStream();
    AudioStream(const AudioStream&) = delete;
    AudioStream& operator=(const AudioStream&) = delete;

    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    /// Frames the header announces (0 when it does not say).
    std::size_t frames() const { return frames_; }

    /// Reads up to out.size() / channels() frames into `out`; the frames read, 0 at the end of the
    /// data or on a damaged stretch (`failed()` tells which). NaNs and values outside [-1, 1], which
    /// a damaged float file can hold, are made safe for the mixers.
    std::size_t Read(std::span<float> out);
    /// Goes to `frame` (clamped to the announced length); false when the file cannot seek there.
    bool Seek(std::size_t frame);
    /// The decoder reported damage.
    bool failed() const;
    /// libsndfile's words for the damage.
    std::string errorText() const;

private:
    struct Impl;
    explicit AudioStream(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> impl_;
    int channels_ = 0;
    int frequency_ = 0;
    std::size_t frames_ = 0;
};

}  // namespace Engine
