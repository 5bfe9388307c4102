#pragma once

#include <cstdint>
#include <memory>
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
///
/// A picture loaded from a file keeps the file and decodes it when its pixels are first asked for
/// (the renderer's upload, GetPixel32): a scene holds every picture its windows may show, and one
/// that is never shown (or any, headless) costs neither the decoding nor the memory. Its size is
/// known from the start. Once the renderer has its own copy it lets the pixels go (ReleasePixels):
/// the file is kept, so they can be decoded again should anything ask. A file that turns out not to decode is
/// reported once in the log and reads as a magenta picture of its size. Pixels are asked for on the main
/// thread, like other objects.
class Texture2D : public Object {
public:
    Texture2D() = default;
    /// `pixels` holds width × height × 4 bytes; std::invalid_argument otherwise.
    Texture2D(std::string name, int width, int height, std::vector<std::uint8_t> pixels);
    /// A picture of a PNG file's bytes, decoded on first use; `width` and `height` are what the
    /// file's header says (PngImage::Inspect).
    Texture2D(std::string name, int width, int height, std::shared_ptr<const std::vector<std::uint8_t>> png);

    int width() const { return width_; }
    int height() const { return height_; }
    std::span<const std::uint8_t> pixels() const;
    /// The pixel at column x, row y counted from the bottom; std::out_of_range outside the picture.
    Color32 GetPixel32(int x, int y) const;
    /// Whether the pixels are in memory (made from pixels, or decoded and not released since).
    bool isDecoded() const { return decoded_; }
    /// Lets go of the decoded pixels of a picture loaded from a file (after the renderer has copied
    /// them, they would only take memory); the next pixels() decodes the file again. A picture
    /// made from pixels, or one whose file did not decode (its magenta stands in), keeps them.
    void ReleasePixels();

    /// The pixels of a picture that stands for one that could not be had: opaque magenta, which
    /// no real picture of the game uses, so the gap shows.
    static std::vector<std::uint8_t> MagentaPixels(int width, int height);

private:
    void Decode() const;

    int width_ = 0;
    int height_ = 0;
    mutable std::vector<std::uint8_t> pixels_;
    /// The file the pixels decode from; none for a picture made from pixels or one that did not
    /// decode.
    mutable std::shared_ptr<const std::vector<std::uint8_t>> png_;
    mutable bool decoded_ = false;

    BOOST_DESCRIBE_CLASS(Texture2D, (Object), (), (), ())
};

}  // namespace Engine

ENGINE_REFLECT_DECLARE(Engine::Texture2D);
