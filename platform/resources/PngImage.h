#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace Engine {

/// A decoded PNG: RGBA8 pixels, rows from the bottom of the picture up (the order textures are
/// addressed and uploaded in). Decoding is pure work on bytes, so it may run on any thread.
struct PngImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    /// Larger pictures are refused before decoding: a forged header could otherwise ask for
    /// gigabytes. No picture of the game comes near it.
    static constexpr int kMaximumSide = 16384;

    /// Decodes a PNG file's bytes. std::runtime_error with the decoder's reason for anything that is
    /// not a complete, valid PNG of at most kMaximumSide pixels a side.
    static PngImage Decode(std::span<const std::uint8_t> bytes);

    /// What a file's header says, read without decoding the pixels.
    struct Info {
        int width = 0;
        int height = 0;
    };
    /// Checks a PNG file's structure (the signature, every chunk inside the file, the image header
    /// first with a size of at most kMaximumSide a side, image data, the end chunk) and reads its
    /// size, at a small fraction of the cost of decoding. std::runtime_error as Decode for a file
    /// that fails; one that passes can still fail to decode (a damaged compressed stream).
    static Info Inspect(std::span<const std::uint8_t> bytes);
};

}  // namespace Engine
