#pragma once

#include <cstddef>
#include <vector>

#include "platform/gl/GlQuadStream.h"
#include "platform/gl/GlRenderer.h"
#include "platform/ui/UIDrawList.h"

namespace Engine {

class GlGpuCache;
class GlShaders;

/// What is drawn over the cameras, in screen pixels with the origin at the bottom left, without
/// depth: every UI canvas in its draw order (UIDrawList, rebuilt into the same storage each frame;
/// every batch's triangles go up in one upload, then each run of one texture draws its stretch),
/// then the overlays in the order added.
class GlUiPass {
public:
    GlUiPass(const GlShaders& shaders, GlGpuCache& cache, GlQuadStream& quads);
    ~GlUiPass();
    GlUiPass(const GlUiPass&) = delete;
    GlUiPass& operator=(const GlUiPass&) = delete;

    /// Draws the canvases and overlays over the whole `width` × `height` framebuffer.
    void Draw(int width, int height) {
        BuildLists();
        DrawLists(width, height);
    }
    /// The canvases' draw lists for this frame, rebuilt into the same storage.
    const std::vector<UICanvasDrawList>& BuildLists();
    /// Draws the lists last built and the overlays (the scissor state is the caller's).
    void DrawLists(int width, int height);
    void AddOverlay(GlRenderer::Overlay overlay);
    bool hasOverlays() const { return !overlays_.empty(); }

private:
    struct UiRun {
        UITextureSource texture;
        std::size_t first = 0;
        std::size_t count = 0;
    };

    void DrawCanvases();
    void DrawOverlayBatch(const GlRenderer::OverlayVertex* vertices, std::size_t count,
                          GlRenderer::OverlayTexture texture);

    const GlShaders& shaders_;
    GlGpuCache& cache_;
    GlQuadStream& quads_;
    std::vector<GlRenderer::Overlay> overlays_;
    GlRenderer::OverlayDraw overlayDraw_;
    // Per-frame scratch, kept so an unchanged frame allocates nothing.
    std::vector<UICanvasDrawList> lists_;
    std::vector<UiRun> runs_;
};

}  // namespace Engine
