#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <boost/describe/class.hpp>

#include "platform/math/Color32.h"
#include "platform/reflect/ReflectDeclare.h"
#include "platform/scene/Object.h"

namespace Engine {

/// A picture in memory: RGBA8 pixels, rows from the bottom up, so (0, 0) is the bottom-left pixel
/// as in texture coordinates. Loaded from a .png of the resource folder or made by code; putting it
/// on the GPU is the renderer's business, which keeps the pixels here for that.
class Texture2D : public Object {
public:
    Texture2D() = default;
    /// `pixels` holds width × height × 4 bytes; std::invalid_argument otherwise.
    Texture2D(std::string name, int width, int height, std::vector<std::uint8_t> pixels);

    int width() const { return width_; }
    int height() const { return height_; }
    std::span<const std::uint8_t> pixels() const { return pixels_; }
    /// The pixel at column x, row y counted from the bottom; std::out_of_range outside the picture.
    Color32 GetPixel32(int x, int y) const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;

    BOOST_DESCRIBE_CLASS(Texture2D, (Object), (), (), ())
};

}  // namespace Engine

ENGINE_REFLECT_DECLARE(Engine::Texture2D);
