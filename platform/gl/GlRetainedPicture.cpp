/*
 * Keeps a frame in renderbuffers between draws and blits its colour into whatever draw framebuffer
 * is bound. Ensure must succeed before framebuffer() names anything to draw into; a size change
 * goes through Release and builds the GL objects anew. A refusal is remembered in refused_, so
 * later calls return at once.
 */
#include "platform/gl/GlRetainedPicture.h"

#include <string>

#include "platform/log/LogConsole.h"

namespace Engine {

bool GlRetainedPicture::Ensure(int width, int height, bool& remade) {
    remade = false;
    if (refused_) {
        return false;
    }
    if (framebuffer_ != 0 && width == width_ && height == height_) {
        return true;
    }
    Release();
    glGenFramebuffers(1, &framebuffer_);
    glGenRenderbuffers(1, &colour_);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, colour_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // Binding 0 here means the caller has to bind the picture itself before drawing.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        LogConsole::Warning("Renderer: the driver refuses an offscreen picture (status " +
                            std::to_string(status) + "); every frame is drawn whole");
        Release();
        // Release leaves refused_ alone, so the refusal outlasts a later Release.
        refused_ = true;
        return false;
    }
    width_ = width;
    height_ = height;
    remade = true;
    return true;
}

void GlRetainedPicture::Release() {
    if (framebuffer_ != 0) {
        glDeleteFramebuffers(1, &framebuffer_);
        glDeleteRenderbuffers(1, &colour_);
        glDeleteRenderbuffers(1, &depth_);
    }
    // Zeroed names and sizes make a second Release do nothing and the next Ensure build anew.
    framebuffer_ = colour_ = depth_ = 0;
    width_ = height_ = 0;
}

void GlRetainedPicture::CopyToCurrent() const {
    if (framebuffer_ == 0) {
        return;
    }
    // Just the read binding changes; the draw framebuffer stays the caller's target.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
}

}  // namespace Engine
