/*
 * Encodes an RGBA8 picture to PNG in memory, then writes the result to disk. Write checks the
 * size, flips the rows and collects the encoder's output through Append before it opens the file,
 * so a wrong size or a failed encoding leaves an existing file untouched.
 */
#include "platform/window/PngWriter.h"

#include <algorithm>
#include <fstream>
#include <vector>

// The encoder's implementation lives in this file only; it writes through a callback into memory,
// so file errors are ours to report.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace Engine {

namespace {
// Matches the encoder's callback signature; context is the output vector. Appending keeps the
// result right however many chunks arrive.
void Append(void* context, void* data, int size) {
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* begin = static_cast<const std::uint8_t*>(data);
    bytes->insert(bytes->end(), begin, begin + size);
}
}  // namespace

bool PngWriter::Write(const std::filesystem::path& file, int width, int height,
                      std::span<const std::uint8_t> pixels, std::string& error) {
    // Four bytes per pixel and no padding between rows: a 2x2 picture must bring exactly 16 bytes.
    if (width <= 0 || height <= 0 ||
        pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        error = "a " + std::to_string(width) + "x" + std::to_string(height) + " picture needs " +
                std::to_string(static_cast<long long>(std::max(width, 0)) * std::max(height, 0) * 4) +
                " bytes, not " + std::to_string(pixels.size());
        return false;
    }
    // PNG stores the top row first.
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> topDown(pixels.size());
    // With height 3, output row 0 comes from source row 2, row 1 stays in place and row 2 comes
    // from source row 0.
    for (int row = 0; row < height; ++row) {
        std::copy_n(pixels.data() + static_cast<std::size_t>(height - 1 - row) * stride, stride,
                    topDown.data() + static_cast<std::size_t>(row) * stride);
    }
    std::vector<std::uint8_t> encoded;
    if (!stbi_write_png_to_func(&Append, &encoded, width, height, 4, topDown.data(),
                                static_cast<int>(stride))) {
        error = "the PNG encoder failed";
        return false;
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "cannot open " + file.string() + " for writing";
        return false;
    }
    out.write(reinterpret_cast<const char*>(encoded.data()), static_cast<std::streamsize>(encoded.size()));
    if (!out) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

}  // namespace Engine
