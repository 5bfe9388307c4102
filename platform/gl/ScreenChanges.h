#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/scene/Object.h"
#include "platform/ui/UIDrawList.h"

namespace Engine {

/// A rectangle of whole framebuffer pixels, origin at the bottom left.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool empty() const { return width <= 0 || height <= 0; }
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

/// What a new frame would change on screen.
struct ScreenDamage {
    enum class Kind {
        Nothing,     ///< the frame would look exactly as the one shown
        Region,      ///< only the pixels inside `region` would differ
        Everything,  ///< the whole frame must be drawn (`region` is all of it)
    };
    Kind kind = Kind::Everything;
    PixelRect region;
};

/// Answers, for a window that keeps its last frame, which part of the screen the next frame would
/// draw differently: by comparing what the renderer would draw now with what it drew for the frame
/// shown, not by guessing from what is running. A tween, a routine, an animator, a particle, a
/// camera drag, a button's tint or a text that ticks over once a second all show up as a change in
/// what is drawn; a pointer moving over nothing, a routine waiting, a tween in its delay or a
/// scene with nothing moving does not, and the frame shown can stay.
///
/// What it compares, in the renderer's terms (GlRenderer):
/// - the world: every running camera (depth, rect, clear, background, culling mask, view and
///   projection), the main light and the ambient colour, and each mesh renderer, sprite, mask,
///   3-D text and particle as the world pass reads it (object, layer, mesh and its version,
///   material colour, texture and its placement, sprite, colours, flips, order, text and its
///   settings, world matrix, every particle). Any difference here redraws everything: a moving
///   camera or die changes most of the picture anyway.
/// - the UI: the draw list of every canvas, batch by batch (what it samples) and triangle by
///   triangle (positions, texture coordinates, colours), the old and the new lined up in draw
///   order (a canvas or batch that came or went is lined up with nothing). Only the pixels under
///   a triangle that differs, where it was and where it is, change; the damage is their bounding
///   rectangle, a pixel wider all round.
/// - the framebuffer's size; and overlays (functions, which can draw anything) make every frame
///   a change.
///
/// A texture's pixels are not compared: the renderer copies each texture to the GPU once, so
/// changing them in place never shows. Storage is reused from frame to frame.
class ScreenChanges {
public:
    /// Compares the frame as it would be drawn now (`ui`: this frame's UIDrawList) with the one
    /// last marked drawn.
    ScreenDamage Compare(int width, int height, std::span<const UICanvasDrawList> ui, bool overlays);
    /// The frame last compared is the one on screen now.
    void MarkDrawn();
    /// The picture on screen is lost (a new framebuffer): the next comparison says everything.
    void Invalidate() { drawnValid_ = false; }

private:
    struct UiBatch {
        /// What it samples: the kind, the texture's or font's id, the glyph page and the atlas's
        /// generation (glyphs added to a page leave the ones there as they were).
        int kind = 0;
        InstanceId texture = 0;
        int page = 0;
        std::uint64_t generation = 0;
        /// Three vertices a triangle, eight floats a vertex: x, y, u, v, r, g, b, a.
        std::vector<float> triangles;

        bool SameSource(const UiBatch& other) const {
            return kind == other.kind && texture == other.texture && page == other.page &&
                   generation == other.generation;
        }
    };
    struct UiCanvas {
        InstanceId canvas = 0;
        std::vector<UiBatch> batches;
        std::size_t batchCount = 0;
    };
    struct Frame {
        int width = 0;
        int height = 0;
        std::vector<std::uint32_t> world;
        std::vector<UiCanvas> canvases;
        std::size_t canvasCount = 0;
    };

    void DescribeWorld(std::vector<std::uint32_t>& words) const;
    static void DescribeUi(std::span<const UICanvasDrawList> ui, Frame& frame);
    static void CompareCanvas(const UiCanvas& now, const UiCanvas& was, PixelRect& damage);

    Frame current_;
    Frame drawn_;
    bool drawnValid_ = false;
};

}  // namespace Engine
