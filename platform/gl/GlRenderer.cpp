#include "platform/gl/GlRenderer.h"

#include <algorithm>
#include <string>
#include <utility>

#include <epoxy/gl.h>

#include "platform/camera/Camera.h"
#include "platform/camera/RenderRegistry.h"
#include "platform/gl/GlGpuCache.h"
#include "platform/gl/GlQuadStream.h"
#include "platform/gl/GlShaders.h"
#include "platform/gl/GlUiPass.h"
#include "platform/gl/GlWorldPass.h"
#include "platform/log/LogConsole.h"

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

    // The retained picture (DrawRetained).
    ScreenChanges changes;
    GLuint retainedFramebuffer = 0;
    GLuint retainedColour = 0;
    GLuint retainedDepth = 0;
    int retainedWidth = 0;
    int retainedHeight = 0;
    bool retainedRefused = false;
    bool retainInBackBuffer = false;

    explicit State(bool es) : es(es), shaders(es), world(shaders, cache, quads), ui(shaders, cache, quads) {}
    ~State() { ReleaseRetained(); }

    /// One frame from the lists the UI pass last built, touching only `clip` when given.
    void Draw(int width, int height, const PixelRect* clip);
    /// The retained picture at `width` × `height`, made (again) when needed. False when the
    /// driver refuses it.
    bool EnsureRetained(int width, int height);
    void ReleaseRetained();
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

bool GlRenderer::State::EnsureRetained(int width, int height) {
    if (retainedRefused) {
        return false;
    }
    if (retainedFramebuffer != 0 && width == retainedWidth && height == retainedHeight) {
        return true;
    }
    ReleaseRetained();
    glGenFramebuffers(1, &retainedFramebuffer);
    glGenRenderbuffers(1, &retainedColour);
    glGenRenderbuffers(1, &retainedDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, retainedColour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, retainedDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, retainedFramebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, retainedColour);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, retainedDepth);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        LogConsole::Warning("Renderer: the driver refuses an offscreen picture (status " +
                            std::to_string(status) + "); every frame is drawn whole");
        ReleaseRetained();
        retainedRefused = true;
        return false;
    }
    retainedWidth = width;
    retainedHeight = height;
    // A new picture holds nothing yet.
    changes.Invalidate();
    return true;
}

void GlRenderer::State::ReleaseRetained() {
    if (retainedFramebuffer != 0) {
        glDeleteFramebuffers(1, &retainedFramebuffer);
        glDeleteRenderbuffers(1, &retainedColour);
        glDeleteRenderbuffers(1, &retainedDepth);
    }
    retainedFramebuffer = retainedColour = retainedDepth = 0;
    retainedWidth = retainedHeight = 0;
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
        if (!s.EnsureRetained(width, height)) {
            s.Draw(width, height, nullptr);
            return {ScreenDamage::Kind::Everything, {0, 0, width, height}};
        }
        target = s.retainedFramebuffer;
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
        s.ReleaseRetained();
        s.changes.Invalidate();
    }
}

void GlRenderer::InvalidateRetained() {
    state_->changes.Invalidate();
}

void GlRenderer::PresentRetained() {
    State& s = *state_;
    if (s.retainInBackBuffer || s.retainedFramebuffer == 0) {
        return;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s.retainedFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, s.retainedWidth, s.retainedHeight, 0, 0, s.retainedWidth, s.retainedHeight,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

std::vector<std::uint8_t> GlRenderer::ReadPixels(int width, int height) const {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(std::max(width, 0)) *
                                     static_cast<std::size_t>(std::max(height, 0)) * 4);
    if (!pixels.empty()) {
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    }
    return pixels;
}

std::string GlRenderer::description() const {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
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
