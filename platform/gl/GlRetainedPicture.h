#pragma once

#include <epoxy/gl.h>

namespace Engine {

/// The offscreen framebuffer a window's frame is kept in between frames (GlRenderer::DrawRetained):
/// an RGBA colour buffer with depth and stencil, as a window's own, remade when the size changes.
/// Used and destroyed with the renderer's context current.
class GlRetainedPicture {
public:
    GlRetainedPicture() = default;
    ~GlRetainedPicture() { Release(); }
    GlRetainedPicture(const GlRetainedPicture&) = delete;
    GlRetainedPicture& operator=(const GlRetainedPicture&) = delete;

    /// Makes the picture `width` × `height` when it is not; `remade` tells whether it was (a new
    /// picture holds nothing yet). False when the driver refuses such a framebuffer, logged the
    /// first time; it is not asked again.
    bool Ensure(int width, int height, bool& remade);
    void Release();

    /// 0 while there is none.
    GLuint framebuffer() const { return framebuffer_; }
    /// Copies the picture, whole, into the current draw framebuffer.
    void CopyToCurrent() const;

private:
    GLuint framebuffer_ = 0;
    GLuint colour_ = 0;
    GLuint depth_ = 0;
    int width_ = 0;
    int height_ = 0;
    bool refused_ = false;
};

}  // namespace Engine
