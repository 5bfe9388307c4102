// Pictures come from the resource folder and, through asset downloads, from outside: any bytes
// must decode to a picture of the size its pixels fill, or be refused with std::runtime_error.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <stdexcept>

#include "platform/resources/PngImage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const Engine::PngImage image = Engine::PngImage::Decode(std::span<const std::uint8_t>(data, size));
        const bool sized = image.width > 0 && image.height > 0 &&
                           image.width <= Engine::PngImage::kMaximumSide &&
                           image.height <= Engine::PngImage::kMaximumSide &&
                           image.pixels.size() == static_cast<std::size_t>(image.width) *
                                                      static_cast<std::size_t>(image.height) * 4;
        if (!sized) {
            std::fprintf(stderr, "PngFuzz: a %dx%d picture with %zu bytes of pixels\n", image.width,
                         image.height, image.pixels.size());
            std::abort();
        }
    } catch (const std::runtime_error&) {
        // Refused, as it should be.
    }
    return 0;
}
