#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace Engine {

/// Writes pictures as PNG files (screenshots, test images). Pixels are RGBA8 with rows from the
/// bottom up, as the renderer reads them back and as Texture2D keeps them.
class PngWriter {
public:
    /// Writes the file (its folder must exist). False with `error` set when the size does not match
    /// the pixels or the file cannot be written.
    static bool Write(const std::filesystem::path& file, int width, int height,
                      std::span<const std::uint8_t> pixels, std::string& error);
};

}  // namespace Engine
