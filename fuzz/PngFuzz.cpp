// Pictures come from the resource folder and, through asset downloads, from outside: any bytes
// must decode to a picture of the size its pixels fill, or be refused with std::runtime_error.
// Loading only inspects a file and decodes it when first drawn, so the inspection must pass every
// file that decodes, with the size the decoder finds.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <stdexcept>

#include "platform/resources/PngImage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    Engine::PngImage::Info info;
    bool inspected = false;
    try {
        info = Engine::PngImage::Inspect(bytes);
        inspected = true;
    } catch (const std::runtime_error&) {
        // Refused at load.
    }
    try {
        const Engine::PngImage image = Engine::PngImage::Decode(bytes);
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
        if (!inspected || info.width != image.width || info.height != image.height) {
            std::fprintf(stderr, "PngFuzz: a %dx%d picture decodes but inspects as %s %dx%d\n", image.width,
                         image.height, inspected ? "passed" : "refused", info.width, info.height);
            std::abort();
        }
    } catch (const std::runtime_error&) {
        // Refused, as it should be.
    }
    return 0;
}
