/*
 * Turns the bytes of a sound file into an AudioDecoder::Result: all its samples, or for a long
 * file the encoded bytes with their shape. Load opens the stream, compares its length with a limit
 * and either hands over to Decode or tries one block and keeps the bytes. Failures leave as
 * std::runtime_error with the file's name in front.
 */
#include "platform/audio/AudioDecoder.h"

#include <stdexcept>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioStream.h"

namespace Engine {

namespace {

std::unique_ptr<AudioStream> OpenChecked(std::span<const std::uint8_t> bytes, const std::string& file) {
    std::string error;
    auto stream = AudioStream::OpenBytes(bytes, &error);
    if (!stream) {
        throw std::runtime_error(file + " is not a readable sound file (" + error + ")");
    }
    // Checked before a caller sizes a buffer by the channel count.
    if (stream->channels() < 1 || stream->channels() > AudioClip::kMaxChannels) {
        throw std::runtime_error(file + " has " + std::to_string(stream->channels()) +
                                 " channels (1 to 8 allowed)");
    }
    if (stream->frequency() < 1 || stream->frequency() > AudioClip::kMaxFrequency) {
        throw std::runtime_error(file + " has an unsupported sample rate of " +
                                 std::to_string(stream->frequency()));
    }
    return stream;
}

// Counted in frames, not samples: a stereo block holds 32768 floats.
constexpr std::size_t kBlockFrames = 16384;

}  // namespace

AudioDecoder::Result AudioDecoder::Decode(std::span<const std::uint8_t> bytes, const std::string& file) {
    const auto stream = OpenChecked(bytes, file);
    Result result;
    result.channels = stream->channels();
    result.frequency = stream->frequency();
    // Read in blocks rather than trusting the frame count in the header, which a damaged file can
    // make up; the block loop stops at the data really there.
    const auto channels = static_cast<std::size_t>(result.channels);
    std::vector<float> block(kBlockFrames * channels);
    for (;;) {
        const std::size_t frames = stream->Read(block);
        if (frames == 0) {
            break;
        }
        // Read reports frames, and the last block may be partly filled, so just this many floats
        // are valid.
        const std::size_t count = frames * channels;
        // Tested before the append, so the result does not grow past the limit. The limit counts
        // samples over all channels, so stereo reaches it in half the frames of mono.
        if (result.samples.size() + count > kMaxSamples) {
            throw std::runtime_error(file + " is too long to load as one clip");
        }
        result.samples.insert(result.samples.end(), block.begin(), block.begin() + static_cast<long>(count));
    }
    // Read gives 0 both at the end and on damage, so this tells them apart; samples decoded before
    // the damage are dropped. It precedes the empty test so that a file damaged from the start is
    // reported as damaged.
    if (stream->failed()) {
        throw std::runtime_error(file + " is damaged (" + stream->errorText() + ")");
    }
    if (result.samples.empty()) {
        throw std::runtime_error(file + " holds no audio");
    }
    return result;
}

AudioDecoder::Result AudioDecoder::Load(std::vector<std::uint8_t> bytes, const std::string& file) {
    std::size_t frames = 0;
    int channels = 0;
    int frequency = 0;
    {
        // The stream is opened over `bytes`, so the inner block ends its life before they are
        // moved away below.
        const auto stream = OpenChecked(bytes, file);
        frames = stream->frames();
        channels = stream->channels();
        frequency = stream->frequency();
        // A sound of exactly the limit is still decoded whole. Decode opens its own stream and
        // starts from the first frame.
        if (static_cast<double>(frames) <= kStreamAboveSeconds * frequency) {
            return Decode(bytes, file);
        }
        // The first block proves the data decodes; damage further on ends the stream early when it
        // plays, as the whole decode would have ended the clip there.
        std::vector<float> block(kBlockFrames * static_cast<std::size_t>(channels));
        if (stream->Read(block) == 0) {
            if (stream->failed()) {
                throw std::runtime_error(file + " is damaged (" + stream->errorText() + ")");
            }
            throw std::runtime_error(file + " holds no audio");
        }
    }
    auto encoded = std::make_shared<EncodedAudio>();
    encoded->file = file;
    // Moved rather than copied, so a long file is held in memory once.
    encoded->bytes = std::move(bytes);
    encoded->channels = channels;
    encoded->frequency = frequency;
    encoded->frames = frames;
    Result result;
    result.channels = channels;
    result.frequency = frequency;
    // With samples left empty, this pointer is what makes the loader in AudioClip build a streamed
    // clip.
    result.encoded = std::move(encoded);
    return result;
}

}  // namespace Engine
