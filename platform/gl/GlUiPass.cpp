/*
 * Turns canvas draw lists and overlay callbacks into textured triangles on the shared quad stream.
 * BuildLists refills lists_, which DrawLists then reads, so it has to run first in a frame;
 * DrawLists sets the GL state, the program and the pixel matrix that DrawCanvases and
 * DrawOverlayBatch rely on. Canvas triangles are uploaded together and drawn as runs, whereas an
 * overlay batch is uploaded and drawn on its own, reusing the stream once the canvases are done
 * with it.
 */
#include "platform/gl/GlUiPass.h"

#include <cstdint>

#include "platform/font/Font.h"
#include "platform/gl/GlGpuCache.h"
#include "platform/gl/GlShaders.h"
#include "platform/math/Matrix4x4.h"
#include "platform/resources/Texture2D.h"

namespace Engine {

GlUiPass::GlUiPass(const GlShaders& shaders, GlGpuCache& cache, GlQuadStream& quads)
    : shaders_(shaders), cache_(cache), quads_(quads) {
    // Built once, so handing it to the overlays each frame allocates nothing; the captured this
    // stays valid because the pass cannot be copied.
    overlayDraw_ = [this](const GlRenderer::OverlayVertex* vertices, std::size_t count,
                          GlRenderer::OverlayTexture texture) { DrawOverlayBatch(vertices, count, texture); };
}

GlUiPass::~GlUiPass() = default;

void GlUiPass::AddOverlay(GlRenderer::Overlay overlay) {
    // Calling an empty std::function throws, so one is not kept.
    if (overlay) {
        overlays_.push_back(std::move(overlay));
    }
}

const std::vector<UICanvasDrawList>& GlUiPass::BuildLists() {
    UIDrawList::Build(lists_);
    return lists_;
}

/// Every UI canvas, in its draw order, over the whole framebuffer: every batch's triangles go up
/// in one upload, then each run of one texture draws its stretch of it.
void GlUiPass::DrawCanvases() {
    quads_.Clear();
    runs_.clear();
    std::vector<GlQuadStream::Vertex>& vertices = quads_.vertices();
    for (const UICanvasDrawList& list : lists_) {
        for (const UIDrawBatch& batch : list.batches) {
            const std::size_t first = vertices.size();
            for (std::uint32_t index : batch.indices) {
                // An index outside the batch's vertices is skipped instead of being read.
                if (index >= batch.vertices.size()) {
                    continue;
                }
                const UIVertex& v = batch.vertices[index];
                vertices.push_back({v.position.x, v.position.y, 0.0f, v.uv.x, v.uv.y, v.color.r, v.color.g,
                                    v.color.b, v.color.a});
            }
            // Whole triangles only.
            vertices.resize(first + (vertices.size() - first) / 3 * 3);
            if (vertices.size() == first) {
                continue;
            }
            // Just neighbouring batches merge, since blending depends on order: textures A, A, B,
            // A give three runs.
            if (!runs_.empty() && runs_.back().texture == batch.texture) {
                runs_.back().count += vertices.size() - first;  // the same texture across canvases
            } else {
                runs_.push_back({batch.texture, first, vertices.size() - first});
            }
        }
    }
    if (runs_.empty()) {
        return;
    }
    quads_.Upload();
    for (const UiRun& run : runs_) {
        // White leaves the vertex colour as it is, for plain shapes and for a glyph page without a
        // font.
        GLuint id = cache_.white();
        int mode = GlShaders::kColourTexture;
        switch (run.texture.kind) {
            case UITextureSource::Kind::None:
                break;
            case UITextureSource::Kind::Texture:
                id = run.texture.texture ? cache_.TextureFor(run.texture.texture) : cache_.magenta();
                break;
            case UITextureSource::Kind::GlyphPage:
                if (run.texture.font) {
                    id = cache_.AtlasPageFor(run.texture.font->atlas(), run.texture.page, run.texture.font);
                    mode = GlShaders::kCoverageTexture;
                }
                break;
        }
        // A cutoff of 0 discards just the pixels with no alpha at all.
        quads_.Draw(shaders_.quad(), run.first, run.count, id, mode, 0.0f);
    }
}

void GlUiPass::DrawLists(int width, int height) {
    glViewport(0, 0, width, height);
    // Draw order alone decides what covers what here.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_BLEND);
    glUseProgram(shaders_.quad().id);
    // Screen pixels, origin at the bottom left, to clip space.
    const Matrix4x4 pixels =
        Matrix4x4::Ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -1.0f, 1.0f);
    glUniformMatrix4fv(shaders_.quad().matrix, 1, GL_FALSE, pixels.data());
    glUniform1i(shaders_.quad().texture, 0);
    DrawCanvases();
    for (const GlRenderer::Overlay& overlay : overlays_) {
        overlay(width, height, overlayDraw_);
    }
    // Depth testing is the one switch turned back on; culling, stencil and blending stay as set
    // above.
    glEnable(GL_DEPTH_TEST);
}

void GlUiPass::DrawOverlayBatch(const GlRenderer::OverlayVertex* vertices, std::size_t count,
                                GlRenderer::OverlayTexture texture) {
    if (!vertices || count < 3) {
        return;
    }
    // This overwrites the canvas vertices, which is fine as their draw calls have already been
    // issued.
    quads_.Clear();
    std::vector<GlQuadStream::Vertex>& stream = quads_.vertices();
    for (std::size_t i = 0; i < count; ++i) {
        const GlRenderer::OverlayVertex& v = vertices[i];
        stream.push_back({v.x, v.y, 0.0f, v.u, v.v, v.r, v.g, v.b, v.a});
    }
    quads_.Upload();
    GLuint id = cache_.white();
    int mode = GlShaders::kColourTexture;
    // The atlas wins when both pointers are set.
    if (texture.atlas) {
        id = cache_.AtlasPageFor(*static_cast<const GlyphAtlas*>(texture.atlas), texture.page, nullptr);
        mode = GlShaders::kCoverageTexture;
    } else if (texture.texture2D) {
        id = cache_.TextureFor(const_cast<Texture2D*>(static_cast<const Texture2D*>(texture.texture2D)));
    }
    // An incomplete last triangle is left out: 8 vertices draw 6.
    quads_.Draw(shaders_.quad(), 0, count - count % 3, id, mode, 0.0f);
}

}  // namespace Engine
