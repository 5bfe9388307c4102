// Sounds come from the resource folder and asset downloads: any bytes must decode to whole frames
// of samples in [-1, 1] within the decoder's limits, or be refused with std::runtime_error.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <stdexcept>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const Engine::AudioDecoder::Result sound =
            Engine::AudioDecoder::Decode(std::span<const std::uint8_t>(data, size), "fuzz input");
        const bool valid = sound.channels >= 1 && sound.channels <= Engine::AudioClip::kMaxChannels &&
                           sound.frequency >= 1 && sound.frequency <= Engine::AudioClip::kMaxFrequency &&
                           !sound.samples.empty() &&
                           sound.samples.size() <= Engine::AudioDecoder::kMaxSamples &&
                           sound.samples.size() % static_cast<std::size_t>(sound.channels) == 0;
        if (!valid) {
            std::fprintf(stderr, "AudioFuzz: %d channels at %d Hz with %zu samples\n", sound.channels,
                         sound.frequency, sound.samples.size());
            std::abort();
        }
        for (const float sample : sound.samples) {
            // The mixers expect every sample in [-1, 1].
            if (!std::isfinite(sample) || sample < -1.0f || sample > 1.0f) {
                std::fprintf(stderr, "AudioFuzz: a sample outside [-1, 1]: %g\n",
                             static_cast<double>(sample));
                std::abort();
            }
        }
    } catch (const std::runtime_error&) {
        // Refused, as it should be.
    }
    return 0;
}
