#include "platform/audio/AudioDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <stdexcept>

#include <sndfile.h>

#include "platform/audio/AudioClip.h"

namespace Engine {

namespace {

/// libsndfile reads through these callbacks, so the bytes never touch the disk again.
struct MemoryFile {
    std::span<const std::uint8_t> bytes;
    sf_count_t position = 0;
};

sf_count_t Length(void* user) {
    return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes.size());
}

sf_count_t Seek(sf_count_t offset, int whence, void* user) {
    auto& file = *static_cast<MemoryFile*>(user);
    const auto size = static_cast<sf_count_t>(file.bytes.size());
    sf_count_t target = offset;
    if (whence == SEEK_CUR) {
        target = file.position + offset;
    } else if (whence == SEEK_END) {
        target = size + offset;
    }
    if (target < 0 || target > size) {
        return -1;
    }
    file.position = target;
    return target;
}

sf_count_t Read(void* out, sf_count_t count, void* user) {
    auto& file = *static_cast<MemoryFile*>(user);
    const auto size = static_cast<sf_count_t>(file.bytes.size());
    const sf_count_t n = std::clamp<sf_count_t>(count, 0, size - file.position);
    if (n > 0) {
        std::memcpy(out, file.bytes.data() + file.position, static_cast<std::size_t>(n));
        file.position += n;
    }
    return n;
}

sf_count_t Write(const void*, sf_count_t, void*) {
    return 0;
}

sf_count_t Tell(void* user) {
    return static_cast<MemoryFile*>(user)->position;
}

struct CloseFile {
    void operator()(SNDFILE* file) const { sf_close(file); }
};

}  // namespace

AudioDecoder::Result AudioDecoder::Decode(std::span<const std::uint8_t> bytes, const std::string& file) {
    MemoryFile memory{bytes, 0};
    SF_VIRTUAL_IO io{&Length, &Seek, &Read, &Write, &Tell};
    SF_INFO info{};
    std::unique_ptr<SNDFILE, CloseFile> sound(sf_open_virtual(&io, SFM_READ, &info, &memory));
    if (!sound) {
        throw std::runtime_error(file + " is not a readable sound file (" + sf_strerror(nullptr) + ")");
    }
    if (info.channels < 1 || info.channels > AudioClip::kMaxChannels) {
        throw std::runtime_error(file + " has " + std::to_string(info.channels) +
                                 " channels (1 to 8 allowed)");
    }
    if (info.samplerate < 1 || info.samplerate > AudioClip::kMaxFrequency) {
        throw std::runtime_error(file + " has an unsupported sample rate of " +
                                 std::to_string(info.samplerate));
    }
    // Normalised floats in [-1, 1] whatever the file stores, so every clip mixes alike.
    sf_command(sound.get(), SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);

    Result result;
    result.channels = info.channels;
    result.frequency = info.samplerate;
    // Read in blocks rather than trusting the frame count in the header, which a damaged file can
    // make up; the block loop stops at the data really there.
    constexpr sf_count_t kBlockFrames = 16384;
    const auto channels = static_cast<std::size_t>(info.channels);
    std::vector<float> block(static_cast<std::size_t>(kBlockFrames) * channels);
    for (;;) {
        const sf_count_t frames = sf_readf_float(sound.get(), block.data(), kBlockFrames);
        if (frames <= 0) {
            break;
        }
        const std::size_t count = static_cast<std::size_t>(frames) * channels;
        if (result.samples.size() + count > kMaxSamples) {
            throw std::runtime_error(file + " is too long to load as one clip");
        }
        // A damaged float file can hold NaNs or huge values; the mixers expect [-1, 1].
        for (std::size_t i = 0; i < count; ++i) {
            const float sample = block[i];
            result.samples.push_back(std::isfinite(sample) ? std::clamp(sample, -1.0f, 1.0f) : 0.0f);
        }
    }
    if (sf_error(sound.get()) != SF_ERR_NO_ERROR) {
        throw std::runtime_error(file + " is damaged (" + sf_strerror(sound.get()) + ")");
    }
    if (result.samples.empty()) {
        throw std::runtime_error(file + " holds no audio");
    }
    return result;
}

}  // namespace Engine
