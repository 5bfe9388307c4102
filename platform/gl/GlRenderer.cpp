#include "platform/gl/GlRenderer.h"

#include <algorithm>
#include <string>
#include <utility>

#include <epoxy/gl.h>

#include "platform/camera/Camera.h"
#include "platform/camera/RenderRegistry.h"
#include "platform/gl/GlGpuCache.h"
#include "platform/gl/GlQuadStream.h"
#include "platform/gl/GlRetainedPicture.h"
#include "platform/gl/GlShaders.h"
#include "platform/gl/GlUiPass.h"
#include "platform/gl/GlWorldPass.h"

namespace Engine {

// The pieces in the order they are made: the shaders first, so that a driver that cannot compile
// them leaves nothing else behind.
struct GlRenderer::State {
    bool es = false;
    GlShaders shaders;
    GlGpuCache cache;
    GlQuadStream quads;
    GlWorldPass world;
    GlUiPass ui;
    // Per-frame scratch, kept so an unchanged frame allocates nothing.
    std::vector<Camera*> cameras;

    // The retained picture (DrawRetained): the renderer's own, or the current framebuffer.
    ScreenChanges changes;
    GlRetainedPicture picture;
    bool retainInBackBuffer = false;

    explicit State(bool es) : es(es), shaders(es), world(shaders, cache, quads), ui(shaders, cache, quads) {}

    /// One frame from the lists the UI pass last built, touching only `clip` when given.
    void Draw(int width, int height, const PixelRect* clip);
};

namespace {

bool ContextIsEs() {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return version && std::string(version).find("OpenGL ES") != std::string::npos;
}

}  // namespace

GlRenderer::GlRenderer() : state_(std::make_unique<State>(ContextIsEs())) {
    // The engine is left-handed with clockwise front faces.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

GlRenderer::~GlRenderer() = default;

void GlRenderer::AddOverlay(Overlay overlay) {
    state_->ui.AddOverlay(std::move(overlay));
}

void GlRenderer::Render(int width, int height) {
    State& s = *state_;
    if (width <= 0 || height <= 0) {
        return;
    }
    s.cache.Sweep();
    s.world.Sweep();
    s.ui.BuildLists();
    s.Draw(width, height, nullptr);
}

void GlRenderer::State::Draw(int width, int height, const PixelRect* clip) {
    glViewport(0, 0, width, height);
    if (clip) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(clip->x, clip->y, clip->width, clip->height);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Whatever no camera covers is black, as on a screen with nothing to show.
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    RenderRegistry* registry = RenderRegistry::Current();
    // Equal depths draw in the order the cameras were enabled.
    cameras.clear();
    if (registry) {
        cameras.insert(cameras.end(), registry->cameras.begin(), registry->cameras.end());
    }
    // An insertion sort: a few cameras, stable, and no buffer to allocate as stable_sort takes.
    for (std::size_t i = 1; i < cameras.size(); ++i) {
        for (std::size_t j = i; j > 0 && cameras[j]->depth < cameras[j - 1]->depth; --j) {
            std::swap(cameras[j], cameras[j - 1]);
        }
    }
    const PixelRect whole{0, 0, width, height};
    for (Camera* camera : cameras) {
        world.Draw(registry, *camera, width, height, clip ? *clip : whole);
    }
    if (clip) {
        // The cameras leave the scissor off.
        glEnable(GL_SCISSOR_TEST);
        glScissor(clip->x, clip->y, clip->width, clip->height);
    }
    ui.DrawLists(width, height);
    if (clip) {
        glDisable(GL_SCISSOR_TEST);
    }
    glBindVertexArray(0);
}

ScreenDamage GlRenderer::DrawRetained(int width, int height) {
    State& s = *state_;
    if (width <= 0 || height <= 0) {
        return {ScreenDamage::Kind::Nothing, {}};
    }
    s.cache.Sweep();
    s.world.Sweep();
    const std::vector<UICanvasDrawList>& lists = s.ui.BuildLists();
    GLuint target = 0;  // the current framebuffer
    if (!s.retainInBackBuffer) {
        bool remade = false;
        if (!s.picture.Ensure(width, height, remade)) {
            s.Draw(width, height, nullptr);
            return {ScreenDamage::Kind::Everything, {0, 0, width, height}};
        }
        if (remade) {
            s.changes.Invalidate();
        }
        target = s.picture.framebuffer();
    }
    // A framebuffer of another size holds nothing of the last frame: ScreenChanges redraws it
    // whole.
    const ScreenDamage damage = s.changes.Compare(width, height, lists, s.ui.hasOverlays());
    if (damage.kind == ScreenDamage::Kind::Nothing) {
        return damage;
    }
    if (target != 0) {
        glBindFramebuffer(GL_FRAMEBUFFER, target);
    }
    s.Draw(width, height, damage.kind == ScreenDamage::Kind::Region ? &damage.region : nullptr);
    if (target != 0) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    s.changes.MarkDrawn();
    return damage;
}

void GlRenderer::RetainInBackBuffer(bool on) {
    State& s = *state_;
    if (on != s.retainInBackBuffer) {
        s.retainInBackBuffer = on;
        s.picture.Release();
        s.changes.Invalidate();
    }
}

void GlRenderer::InvalidateRetained() {
    state_->changes.Invalidate();
}

void GlRenderer::PresentRetained() {
    State& s = *state_;
    if (!s.retainInBackBuffer) {
        s.picture.CopyToCurrent();
    }
}

// Returns RGBA bytes with the bottom row first, as GL stores them; 2x3 pixels give 24 bytes. A
// zero or negative size gives an empty result without calling GL.
std::vector<std::uint8_t> GlRenderer::ReadPixels(int width, int height) const {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(std::max(width, 0)) *
                                     static_cast<std::size_t>(std::max(height, 0)) * 4);
    if (!pixels.empty()) {
        // Rows are written without padding, matching the buffer size computed above.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    }
    return pixels;
}

std::string GlRenderer::description() const {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // An ES version string already begins with "OpenGL ES", so the prefix is added for desktop
    // alone. A string GL does not supply shows as a question mark.
    return std::string(state_->es ? "" : "OpenGL ") + (version ? version : "?") + " (" +
           (renderer ? renderer : "?") + ")";
}

std::size_t GlRenderer::cachedMeshCount() const {
    return state_->cache.meshCount();
}

std::size_t GlRenderer::cachedTextureCount() const {
    return state_->cache.textureCount();
}

}  // namespace Engine
