#include "platform/resources/Texture2D.h"

#include <stdexcept>

#include "platform/reflect/Reflect.h"

ENGINE_REFLECT_DEFINE(Engine::Texture2D);

namespace Engine {

Texture2D::Texture2D(std::string name, int width, int height, std::vector<std::uint8_t> pixels)
    : Object(std::move(name)), width_(width), height_(height), pixels_(std::move(pixels)) {
    if (width < 0 || height < 0 ||
        pixels_.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        throw std::invalid_argument("Texture2D: " + std::to_string(width) + "x" + std::to_string(height) +
                                    " pixels need " +
                                    std::to_string(std::size_t(width) * std::size_t(height) * 4) +
                                    " bytes, got " + std::to_string(pixels_.size()));
    }
}

Color32 Texture2D::GetPixel32(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        throw std::out_of_range("Texture2D::GetPixel32: (" + std::to_string(x) + ", " + std::to_string(y) +
                                ") is outside a " + std::to_string(width_) + "x" + std::to_string(height_) +
                                " picture");
    }
    const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + x) * 4;
    return {pixels_[at], pixels_[at + 1], pixels_[at + 2], pixels_[at + 3]};
}

}  // namespace Engine
