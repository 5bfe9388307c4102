/*
 * Holds a picture's RGBA bytes, either given ready-made or decoded on demand from a PNG file in
 * memory. Reads go through pixels(), which runs Decode while decoded_ is false. Decode fills
 * pixels_ from the file or with magenta, and ReleasePixels undoes it only while png_ is still
 * held.
 */
#include "platform/resources/Texture2D.h"

#include <stdexcept>

#include "platform/log/LogConsole.h"
#include "platform/reflect/Reflect.h"
#include "platform/resources/PngImage.h"

ENGINE_REFLECT_DEFINE(Engine::Texture2D);

namespace Engine {

Texture2D::Texture2D(std::string name, int width, int height, std::vector<std::uint8_t> pixels)
    : Object(std::move(name)), width_(width), height_(height), pixels_(std::move(pixels)), decoded_(true) {
    // Tests pixels_, as the parameter has been moved from. A 2x3 picture needs 2 * 3 * 4 = 24
    // bytes; negative sizes are refused first, since the cast would turn them into huge ones.
    if (width < 0 || height < 0 ||
        pixels_.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        throw std::invalid_argument("Texture2D: " + std::to_string(width) + "x" + std::to_string(height) +
                                    " pixels need " +
                                    std::to_string(std::size_t(width) * std::size_t(height) * 4) +
                                    " bytes, got " + std::to_string(pixels_.size()));
    }
}

Texture2D::Texture2D(std::string name, int width, int height,
                     std::shared_ptr<const std::vector<std::uint8_t>> png)
    : Object(std::move(name)), width_(width), height_(height), png_(std::move(png)) {
    // Only the pointer and the size are checked here; damaged contents show up in Decode. decoded_
    // stays false, so the first pixels() call gets there.
    if (width < 0 || height < 0 || !png_) {
        throw std::invalid_argument("Texture2D: a picture to decode needs its file and a size");
    }
}

std::span<const std::uint8_t> Texture2D::pixels() const {
    if (!decoded_) {
        Decode();
    }
    // The span points into pixels_, so it must not be used after ReleasePixels.
    return pixels_;
}

void Texture2D::ReleasePixels() {
    // Without png_ the pixels could not be made again, so they stay.
    if (decoded_ && png_) {
        decoded_ = false;
        // Swapped with an empty one, so the memory itself goes (clear() would keep its capacity).
        std::vector<std::uint8_t>().swap(pixels_);
    }
}

void Texture2D::Decode() const {
    decoded_ = true;
    try {
        PngImage image = PngImage::Decode(*png_);
        // GetPixel32 computes offsets from width_ and height_, so a buffer of another size would
        // be read at wrong places.
        if (image.width == width_ && image.height == height_) {
            pixels_ = std::move(image.pixels);
            return;
        }
        LogConsole::Error("Texture2D '" + name() + "': the picture decodes to " +
                          std::to_string(image.width) + "x" + std::to_string(image.height) +
                          " pixels instead of its header's " + std::to_string(width_) + "x" +
                          std::to_string(height_) + "; it shows magenta");
    } catch (const std::exception& error) {
        LogConsole::Error("Texture2D '" + name() + "': " + error.what() + "; it shows magenta");
    }
    // Reported once: the stand-in stays, and the file that failed goes.
    png_.reset();
    pixels_ = MagentaPixels(width_, height_);
}

std::vector<std::uint8_t> Texture2D::MagentaPixels(int width, int height) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    for (std::size_t at = 0; at < pixels.size(); at += 4) {
        pixels[at] = 255;
        pixels[at + 1] = 0;
        pixels[at + 2] = 255;
        pixels[at + 3] = 255;
    }
    return pixels;
}

Color32 Texture2D::GetPixel32(int x, int y) const {
    // Checked before pixels(), so a bad coordinate never starts a decode.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        throw std::out_of_range("Texture2D::GetPixel32: (" + std::to_string(x) + ", " + std::to_string(y) +
                                ") is outside a " + std::to_string(width_) + "x" + std::to_string(height_) +
                                " picture");
    }
    const std::span<const std::uint8_t> all = pixels();
    // In a picture 4 wide, (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
    const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + x) * 4;
    return {all[at], all[at + 1], all[at + 2], all[at + 3]};
}

}  // namespace Engine
