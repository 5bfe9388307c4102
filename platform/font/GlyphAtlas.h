#pragma once

#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "platform/math/Rect.h"

namespace Engine {

/// Where one rasterised glyph sits in an atlas, and how to place it on a baseline.
struct AtlasGlyph {
    /// The atlas page holding the pixels.
    int page = 0;
    /// Pixel rectangle inside the page (x, y of its bottom-left corner; rows count from the bottom).
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    /// From the pen position on the baseline to the bitmap's left edge and top edge, in pixels
    /// (y up, so a glyph standing on the baseline has a positive top).
    int bearingX = 0;
    int bearingY = 0;
    /// The pixel rectangle in texture coordinates of the page (0..1, origin bottom-left).
    Rect uv;
};

/// 8-bit coverage pages that glyph bitmaps are packed into, for the renderer to upload as
/// single-channel textures. Pages are square, `pageSize()` pixels a side, rows stored from the
/// bottom up (row 0 is the bottom row, as texture coordinates count), one byte per pixel. Glyphs
/// are packed on shelves; when a page is full a new page is opened, so adding never fails for a
/// glyph that fits on a page at all.
///
/// `version()` changes whenever any pixel changes (and `pageVersion(p)` when page p's pixels do),
/// so a renderer re-uploads only what changed. Main thread only.
class GlyphAtlas {
public:
    static constexpr int kDefaultPageSize = 1024;
    /// One pixel of empty space around each glyph so bilinear sampling never bleeds a neighbour in.
    static constexpr int kPadding = 1;

    /// `pageSize` from 16 to 8192; other values are clamped into that range.
    explicit GlyphAtlas(int pageSize = kDefaultPageSize);

    int pageSize() const { return pageSize_; }
    int pageCount() const { return static_cast<int>(pages_.size()); }
    /// The coverage bytes of `page`, pageSize × pageSize, rows bottom-up; empty for a bad index.
    std::span<const std::uint8_t> pagePixels(int page) const;
    std::uint64_t version() const { return version_; }
    /// Changes only when glyphs already placed may have moved (Clear); adding glyphs never moves
    /// the others, so a layout made earlier stays good while this holds.
    std::uint64_t generation() const { return generation_; }
    /// 0 for a bad index.
    std::uint64_t pageVersion(int page) const;

    /// The glyph stored under `key`, or null.
    const AtlasGlyph* Find(std::uint64_t key) const;
    /// Stores a bitmap under `key` (replacing nothing: an existing key is returned as it is).
    /// `coverage` has width × height bytes with rows from the TOP down, as rasterisers give them;
    /// `pitch` is the byte distance between rows (may exceed width). A bitmap larger than a page
    /// is refused with null; an empty one (a space) is stored with no pixels.
    const AtlasGlyph* Add(std::uint64_t key, int width, int height, std::span<const std::uint8_t> coverage,
                          int pitch, int bearingX, int bearingY);
    /// Forgets every glyph and page (a font size churn can call this); bumps the version.
    void Clear();
    std::size_t glyphCount() const { return glyphs_.size(); }

private:
    struct Page {
        std::vector<std::uint8_t> pixels;
        std::uint64_t version = 0;
        int shelfY = 0;       // bottom of the current shelf
        int shelfHeight = 0;  // tallest glyph on the current shelf
        int cursorX = 0;      // next free column on the current shelf
    };
    bool Place(Page& page, int width, int height, int& x, int& y) const;

    int pageSize_;
    std::vector<Page> pages_;
    std::unordered_map<std::uint64_t, AtlasGlyph> glyphs_;
    std::uint64_t version_ = 1;
    std::uint64_t generation_ = 1;
};

}  // namespace Engine
