#include "platform/resources/PngImage.h"

#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

// The decoder's implementation lives in this file only. PNG is the one format the resource folder
// holds, so the others are left out, as is stdio: every read goes through memory.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb/stb_image.h>

namespace Engine {

PngImage PngImage::Decode(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) {
        throw std::runtime_error("the file is empty");
    }
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        throw std::runtime_error("the file is too large");
    }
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
