/*
 * Holds a sound either as decoded samples or as a shared encoded file, and registers the loader
 * that builds clips from .ogg and .wav files. Loading takes two steps: the first turns the bytes
 * into an AudioDecoder::Result, the second wraps that in a named clip, streamed if the result
 * carries an encoded file. The size and length queries answer from whichever form is present.
 */
#include "platform/audio/AudioClip.h"

#include <memory>
#include <stdexcept>
#include <utility>

#include "platform/audio/AudioDecoder.h"
#include "platform/reflect/Reflect.h"
#include "platform/resources/AssetLoaders.h"

ENGINE_REFLECT_DEFINE(Engine::AudioClip);

namespace Engine {

namespace {

void CheckShape(int channels, int frequency) {
    if (channels < 1 || channels > AudioClip::kMaxChannels) {
        throw std::invalid_argument("AudioClip: " + std::to_string(channels) + " channels (1 to 8 allowed)");
    }
    if (frequency < 1 || frequency > AudioClip::kMaxFrequency) {
        throw std::invalid_argument("AudioClip: frequency " + std::to_string(frequency) +
                                    " Hz is out of range");
    }
}

}  // namespace

AudioClip::AudioClip(std::string name, std::vector<float> samples, int channels, int frequency)
    : Object(std::move(name)), data_(std::move(samples)), channels_(channels), frequency_(frequency) {
    // Must come before the modulo below, which would divide by zero for a clip of 0 channels.
    CheckShape(channels, frequency);
    if (data_.size() % static_cast<std::size_t>(channels) != 0) {
        throw std::invalid_argument("AudioClip: sample count is not a whole number of frames");
    }
}

AudioClip::AudioClip(std::string name, std::shared_ptr<const EncodedAudio> encoded)
    : Object(std::move(name)) {
    // Leaves channels and frequency at 0 without a shape check, so the clip answers as empty.
    if (!encoded || encoded->frames == 0) {
        return;
    }
    CheckShape(encoded->channels, encoded->frequency);
    channels_ = encoded->channels;
    frequency_ = encoded->frequency;
    encoded_ = std::move(encoded);
}

std::size_t AudioClip::samples() const {
    if (encoded_) {
        return encoded_->frames;
    }
    // A default clip has 0 channels, hence the guard.
    return channels_ > 0 ? data_.size() / static_cast<std::size_t>(channels_) : 0;
}

float AudioClip::length() const {
    // Divides as double, since float cannot hold every large frame count exactly; 66150 frames at
    // 44100 Hz give 1.5 seconds.
    return frequency_ > 0 ? static_cast<float>(static_cast<double>(samples()) / frequency_) : 0.0f;
}

namespace {

// "Sound/BGM/Lobby" gives "Lobby"; a path without a slash is returned whole.
std::string AssetName(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The resource folder learns about clips from here, during start-up, so a program that links the
// engine can load them without registering anything itself.
const bool registeredLoader = [] {
    AssetLoaders::Register<AudioClip>(
        {".ogg", ".wav"},
        [](const std::string& file, std::vector<std::uint8_t> bytes) -> std::shared_ptr<const void> {
            return std::make_shared<const AudioDecoder::Result>(AudioDecoder::Load(std::move(bytes), file));
        },
        [](const std::string&, const std::string& path, const std::shared_ptr<const void>& decoded,
           AssetLoadContext&) {
            // The cast holds because the first function stores exactly this type behind the void
            // pointer; change both together.
            const auto& pcm = *static_cast<const AudioDecoder::Result*>(decoded.get());
            if (pcm.encoded) {
                // Shares the encoded bytes with the clip, while the samples below are copied out
                // of the const result.
                return LoadedAsset{std::make_unique<AudioClip>(AssetName(path), pcm.encoded), nullptr};
            }
            return LoadedAsset{
                std::make_unique<AudioClip>(AssetName(path), pcm.samples, pcm.channels, pcm.frequency),
                nullptr};
        });
    return true;
}();

}  // namespace

}  // namespace Engine
