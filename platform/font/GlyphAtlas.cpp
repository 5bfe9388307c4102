/*
 * Packs 8-bit glyph bitmaps into square pages and remembers where each one went. Add returns the
 * stored glyph for a known key; otherwise it checks the bitmap, asks Place for a spot on the last
 * page or on a fresh one, copies the rows in and records the glyph in the map. Earlier pages are
 * not searched for free space again. Writing pixels and clearing both advance one shared version
 * counter, and a page copies its value when its own pixels change.
 */
#include "platform/font/GlyphAtlas.h"

#include <algorithm>
#include <cstring>

namespace Engine {

GlyphAtlas::GlyphAtlas(int pageSize) : pageSize_(std::clamp(pageSize, 16, 8192)) {}

std::span<const std::uint8_t> GlyphAtlas::pagePixels(int page) const {
    if (page < 0 || page >= pageCount()) {
        return {};
    }
    return pages_[static_cast<std::size_t>(page)].pixels;
}

std::uint64_t GlyphAtlas::pageVersion(int page) const {
    if (page < 0 || page >= pageCount()) {
        // Cannot be mistaken for a written page: version_ starts at 1 and is incremented before a
        // page copies it.
        return 0;
    }
    return pages_[static_cast<std::size_t>(page)].version;
}

const AtlasGlyph* GlyphAtlas::Find(std::uint64_t key) const {
    const auto it = glyphs_.find(key);
    return it == glyphs_.end() ? nullptr : &it->second;
}

// Reserves a padded cell, moving the cursor as it goes. With 1 pixel of padding a 10 x 12 glyph
// takes 12 x 14: the first on a page lands at (1, 1) and the next at x = 13. A shelf may still
// grow taller, because nothing lies above it yet.
bool GlyphAtlas::Place(Page& page, int width, int height, int& x, int& y) const {
    const int paddedWidth = width + 2 * kPadding;
    const int paddedHeight = height + 2 * kPadding;
    if (page.cursorX + paddedWidth > pageSize_) {
        // Next shelf above the current one.
        page.shelfY += page.shelfHeight;
        page.shelfHeight = 0;
        page.cursorX = 0;
    }
    if (page.shelfY + paddedHeight > pageSize_ || paddedWidth > pageSize_) {
        return false;
    }
    x = page.cursorX + kPadding;
    y = page.shelfY + kPadding;
    page.cursorX += paddedWidth;
    page.shelfHeight = std::max(page.shelfHeight, paddedHeight);
    return true;
}

const AtlasGlyph* GlyphAtlas::Add(std::uint64_t key, int width, int height,
                                  std::span<const std::uint8_t> coverage, int pitch, int bearingX,
                                  int bearingY) {
    if (const AtlasGlyph* existing = Find(key)) {
        return existing;
    }
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width + 2 * kPadding > pageSize_ || height + 2 * kPadding > pageSize_) {
        return nullptr;
    }
    // The last row needs only its width, not a full pitch: 10 wide, 3 rows, pitch 12 needs 12 * 2
    // + 10 = 34 bytes.
    if (width > 0 && height > 0 &&
        (pitch < width ||
         coverage.size() < static_cast<std::size_t>(pitch) * static_cast<std::size_t>(height - 1) +
                               static_cast<std::size_t>(width))) {
        return nullptr;  // a bitmap shorter than it claims: refuse rather than read past it
    }
    AtlasGlyph glyph;
    glyph.width = width;
    glyph.height = height;
    glyph.bearingX = bearingX;
    glyph.bearingY = bearingY;
    if (width > 0 && height > 0) {
        int x = 0;
        int y = 0;
        if (pages_.empty() || !Place(pages_.back(), width, height, x, y)) {
            Page fresh;
            fresh.pixels.assign(static_cast<std::size_t>(pageSize_) * static_cast<std::size_t>(pageSize_), 0);
            pages_.push_back(std::move(fresh));
            if (!Place(pages_.back(), width, height, x, y)) {
                return nullptr;
            }
        }
        // Taken after any push_back, which may move the Page objects.
        Page& page = pages_.back();
        // The source comes top row first; the page keeps rows bottom-up.
        for (int row = 0; row < height; ++row) {
            const std::uint8_t* source =
                coverage.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(pitch);
            const int pageRow = y + (height - 1 - row);
            std::memcpy(page.pixels.data() +
                            static_cast<std::size_t>(pageRow) * static_cast<std::size_t>(pageSize_) +
                            static_cast<std::size_t>(x),
                        source, static_cast<std::size_t>(width));
        }
        glyph.page = pageCount() - 1;
        glyph.x = x;
        glyph.y = y;
        const float size = static_cast<float>(pageSize_);
        glyph.uv = Rect(static_cast<float>(x) / size, static_cast<float>(y) / size,
                        static_cast<float>(width) / size, static_cast<float>(height) / size);
        ++version_;
        page.version = version_;
    }
    // Map elements stay put when the table grows, so the returned pointer holds until Clear.
    return &glyphs_.emplace(key, glyph).first->second;
}

void GlyphAtlas::Clear() {
    pages_.clear();
    glyphs_.clear();
    // Counted on rather than reset, so a number seen before Clear does not come back for different
    // pixels.
    ++version_;
    ++generation_;
}

}  // namespace Engine
