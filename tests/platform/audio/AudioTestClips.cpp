/*
 * Makes and reads back sound files for the audio tests through libsndfile. Failure to write
 * throws, since a test cannot go on without its input, while failure to read gives an empty vector
 * for the test to check.
 */
#include "tests/platform/audio/AudioTestClips.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

#include <sndfile.h>

namespace Engine::Testing {

void WriteSineWav(const std::filesystem::path& file, double seconds, int rate, int channels,
                  float amplitude) {
    std::filesystem::create_directories(file.parent_path());
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* out = sf_open(file.c_str(), SFM_WRITE, &info);
    if (!out) {
        throw std::runtime_error("cannot write " + file.string());
    }
    // The fraction is dropped: 0.25 s at 22050 Hz gives 5512 frames, not 5512.5.
    const auto frames = static_cast<sf_count_t>(seconds * rate);
    std::vector<float> samples(static_cast<std::size_t>(frames * channels));
    for (sf_count_t frame = 0; frame < frames; ++frame) {
        const float value =
            amplitude *
            static_cast<float>(std::sin(2.0 * std::numbers::pi * 440.0 * static_cast<double>(frame) / rate));
        for (int c = 0; c < channels; ++c) {
            // Channels are interleaved and carry the same value: stereo frame 3 fills entries 6
            // and 7.
            samples[static_cast<std::size_t>(frame * channels + c)] = value;
        }
    }
    sf_writef_float(out, samples.data(), frames);
    sf_close(out);
}

std::vector<float> ReadSamples(const std::filesystem::path& file) {
    SF_INFO info{};
    SNDFILE* in = sf_open(file.c_str(), SFM_READ, &info);
    if (!in) {
        return {};
    }
    std::vector<float> samples(static_cast<std::size_t>(info.frames * info.channels));
    const sf_count_t read = sf_readf_float(in, samples.data(), info.frames);
    sf_close(in);
    // Fewer frames may be read than the header announces, so the unread tail is cut off.
    samples.resize(static_cast<std::size_t>(read * info.channels));
    return samples;
}

}  // namespace Engine::Testing
