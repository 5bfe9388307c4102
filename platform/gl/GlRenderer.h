#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gl/ScreenChanges.h"

namespace Engine {

/// Draws the running engine's scene with OpenGL 3.3 core (or OpenGL ES 3.0: the shaders keep to
/// what both accept). It needs a current context from its host and must be used and destroyed
/// with that context current.
///
/// A frame: every running camera in depth order (its viewport, its clear, its projection, its
/// culling mask) draws the opaque meshes (one directional light plus ambient, material colour ×
/// texture × vertex colour), the transparent meshes from far to near, the sprites (sorting order,
/// then far to near; masks through the stencil), the 3-D texts and the particles. Then every UI
/// canvas (UIDrawList) and the added overlays draw on top in screen pixels. Colours blend with straight
/// (not premultiplied) alpha throughout.
///
/// GPU copies are made once: meshes per mesh (again when its version changes), textures per
/// Texture2D, glyph pages per atlas page version; a copy is dropped when its object dies. A
/// material or sprite whose texture is gone draws in magenta, logged once per object.
///
/// The pieces, each in its own file beside this one: GlShaders (the programs), GlGpuCache (the
/// GPU copies), GlQuadStream (the vertex stream the quad-drawing passes share), GlWorldPass (one
/// camera's view) and GlUiPass (the canvases and overlays); for a window, GlRetainedPicture (the
/// frame kept between frames) and ScreenChanges (what of it to draw again).
class GlRenderer {
public:
    /// One textured, coloured vertex of an overlay, in screen pixels with the origin at the bottom
    /// left.
    struct OverlayVertex {
        float x, y;
        float u, v;
        float r, g, b, a;
    };
    /// A texture an overlay batch samples; drawn white when both are null.
    struct OverlayTexture {
        const void* texture2D = nullptr;  ///< an Engine::Texture2D
        const void* atlas = nullptr;      ///< an Engine::GlyphAtlas (coverage page `page`)
        int page = 0;
    };
    /// Draws on top of the scene: called once per frame after the cameras, with a function that
    /// draws one batch of triangles (three vertices each).
    using OverlayDraw =
        std::function<void(const OverlayVertex* vertices, std::size_t count, OverlayTexture texture)>;
    using Overlay = std::function<void(int width, int height, const OverlayDraw& draw)>;

    /// Compiles the shaders; std::runtime_error with the driver's message when it cannot.
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    /// Draws one frame into the current framebuffer of `width` × `height` pixels.
    void Render(int width, int height);

    /// The window's way to draw: the renderer keeps the frame on screen in a retained picture and
    /// draws into it only what changed since (ScreenChanges): nothing, when nothing did; only the
    /// damaged region, scissored, when only UI there changed; else the whole frame. The pixels
    /// come out exactly as Render would draw them. Returns what was drawn.
    ///
    /// The retained picture is an offscreen framebuffer of `width` × `height` of the renderer's
    /// own, shown with PresentRetained before each swap; or, after RetainInBackBuffer(true), the
    /// current framebuffer itself, for a host that shows frames without ever swapping (so its back
    /// buffer keeps what was drawn). Should the driver refuse the offscreen framebuffer, every
    /// frame draws whole into the current framebuffer and PresentRetained does nothing.
    ScreenDamage DrawRetained(int width, int height);
    /// Copies the offscreen retained picture into the current framebuffer (the back buffer about to
    /// be swapped), whole: a back buffer's content is not kept across swaps.
    void PresentRetained();
    /// Whether the current framebuffer is the retained picture (see DrawRetained). Changing it
    /// starts the picture afresh.
    void RetainInBackBuffer(bool on);
    /// The retained picture no longer shows the last frame (it was drawn over): the next
    /// DrawRetained draws whole.
    void InvalidateRetained();

    /// Adds something drawn over the scene each frame, in the order added.
    void AddOverlay(Overlay overlay);

    /// The framebuffer's pixels, RGBA8, rows from the bottom up.
    std::vector<std::uint8_t> ReadPixels(int width, int height) const;

    /// "OpenGL 3.3 (Mesa ...)" or the like, for the log.
    std::string description() const;
    /// GPU copies currently held (meshes, textures, glyph pages), for tests of the caches.
    std::size_t cachedMeshCount() const;
    std::size_t cachedTextureCount() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace Engine
