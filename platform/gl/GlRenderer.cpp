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

    explicit State(bool es) : es(es), shaders(es), world(shaders, cache, quads), ui(shaders, cache, quads) {}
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
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Whatever no camera covers is black, as on a screen with nothing to show.
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    RenderRegistry* registry = RenderRegistry::Current();
    // Equal depths draw in the order the cameras were enabled.
    s.cameras.clear();
    if (registry) {
        s.cameras.insert(s.cameras.end(), registry->cameras.begin(), registry->cameras.end());
    }
    // An insertion sort: a few cameras, stable, and no buffer to allocate as stable_sort takes.
    for (std::size_t i = 1; i < s.cameras.size(); ++i) {
        for (std::size_t j = i; j > 0 && s.cameras[j]->depth < s.cameras[j - 1]->depth; --j) {
            std::swap(s.cameras[j], s.cameras[j - 1]);
        }
    }
    for (Camera* camera : s.cameras) {
        s.world.Draw(registry, *camera, width, height);
    }
    s.ui.Draw(width, height);
    glBindVertexArray(0);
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
