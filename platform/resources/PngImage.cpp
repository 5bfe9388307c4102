#include "platform/resources/PngImage.h"

#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// The decoder's implementation lives in this file only. PNG is the one format the resource folder
// holds, so the others are left out, as is stdio: every read goes through memory.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb/stb_image.h>

namespace Engine {

namespace {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

std::uint32_t BigEndian32(const std::uint8_t* at) {
    return (std::uint32_t{at[0]} << 24) | (std::uint32_t{at[1]} << 16) | (std::uint32_t{at[2]} << 8) | at[3];
}

/// Checks the chunk lengths against the file and returns the file without its empty IDAT chunks,
/// or empty when it has none (the usual case). Both work around stb_image: it reserves memory for
/// a chunk's length before reading it, so one forged length made it ask for gigabytes; and it
/// copies the first IDAT from a buffer it has not allocated yet, which for an empty one (legal,
/// and adding nothing to the picture) is a null pointer: undefined behaviour.
std::vector<std::uint8_t> CheckedChunks(std::span<const std::uint8_t> bytes) {
    constexpr std::size_t kSignature = 8;
    constexpr std::size_t kChunkFrame = 12;  // length, type and CRC
    std::vector<std::uint8_t> kept;
    if (bytes.size() < kSignature || std::memcmp(bytes.data(), kPngSignature, kSignature) != 0)
        return kept;  // not a PNG at all: the decoder says so
    std::size_t at = kSignature;
    std::size_t copiedTo = 0;
    // A chunk whose length and type are there is checked even when the file ends before its CRC.
    while (at + 8 <= bytes.size()) {
        const std::uint32_t length = BigEndian32(bytes.data() + at);
        const std::uint8_t* type = bytes.data() + at + 4;
        if (bytes.size() - at < kChunkFrame || length > bytes.size() - at - kChunkFrame)
            throw std::runtime_error("not a readable PNG (a chunk runs past the end of the file)");
        if (length == 0 && std::memcmp(type, "IDAT", 4) == 0) {
            kept.insert(kept.end(), bytes.begin() + static_cast<std::ptrdiff_t>(copiedTo),
                        bytes.begin() + static_cast<std::ptrdiff_t>(at));
            copiedTo = at + kChunkFrame;
        }
        at += kChunkFrame + length;
        if (std::memcmp(type, "IEND", 4) == 0)
            break;  // whatever follows is not read
    }
    if (copiedTo != 0)
        kept.insert(kept.end(), bytes.begin() + static_cast<std::ptrdiff_t>(copiedTo), bytes.end());
    return kept;
}

}  // namespace

PngImage::Info PngImage::Inspect(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) {
        throw std::runtime_error("the file is empty");
    }
    if (bytes.size() < sizeof kPngSignature ||
        std::memcmp(bytes.data(), kPngSignature, sizeof kPngSignature) != 0) {
        throw std::runtime_error("not a readable PNG (not a PNG file)");
    }
    Info info;
    bool header = false;
    bool data = false;
    for (std::size_t at = 8; at + 8 <= bytes.size();) {
        const std::uint32_t length = BigEndian32(bytes.data() + at);
        const std::uint8_t* type = bytes.data() + at + 4;
        if (bytes.size() - at < 12 || length > bytes.size() - at - 12) {
            throw std::runtime_error("not a readable PNG (a chunk runs past the end of the file)");
        }
        if (!header) {
            if (std::memcmp(type, "IHDR", 4) != 0 || length != 13) {
                throw std::runtime_error("not a readable PNG (it does not begin with an image header)");
            }
            const std::uint32_t width = BigEndian32(bytes.data() + at + 8);
            const std::uint32_t height = BigEndian32(bytes.data() + at + 12);
            if (width == 0 || height == 0 || width > kMaximumSide || height > kMaximumSide) {
                throw std::runtime_error("picture of " + std::to_string(width) + "x" +
                                         std::to_string(height) + " pixels is larger than allowed");
            }
            info.width = static_cast<int>(width);
            info.height = static_cast<int>(height);
            header = true;
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            data = true;
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            if (!data) {
                throw std::runtime_error("not a readable PNG (it holds no image data)");
            }
            return info;
        }
        at += 12 + std::size_t{length};
    }
    throw std::runtime_error("not a readable PNG (the file ends before its end chunk)");
}

PngImage PngImage::Decode(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) {
        throw std::runtime_error("the file is empty");
    }
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        throw std::runtime_error("the file is too large");
    }
    const std::vector<std::uint8_t> cleaned = CheckedChunks(bytes);
    if (!cleaned.empty())
        bytes = cleaned;
    const int length = static_cast<int>(bytes.size());
    int width = 0;
    int height = 0;
    int channels = 0;
    if (!stbi_info_from_memory(bytes.data(), length, &width, &height, &channels)) {
        throw std::runtime_error(std::string("not a readable PNG (") + stbi_failure_reason() + ")");
    }
    if (width <= 0 || height <= 0 || width > kMaximumSide || height > kMaximumSide) {
        throw std::runtime_error("picture of " + std::to_string(width) + "x" + std::to_string(height) +
                                 " pixels is larger than allowed");
    }
    std::unique_ptr<stbi_uc, void (*)(void*)> decoded(
        stbi_load_from_memory(bytes.data(), length, &width, &height, &channels, 4), &stbi_image_free);
    if (!decoded) {
        throw std::runtime_error(std::string("not a readable PNG (") + stbi_failure_reason() + ")");
    }
    PngImage image;
    image.width = width;
    image.height = height;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    image.pixels.resize(rowBytes * static_cast<std::size_t>(height));
    // The file stores its top row first; textures count rows from the bottom.
    for (int row = 0; row < height; ++row) {
        std::memcpy(image.pixels.data() + static_cast<std::size_t>(row) * rowBytes,
                    decoded.get() + static_cast<std::size_t>(height - 1 - row) * rowBytes, rowBytes);
    }
    return image;
}

}  // namespace Engine
