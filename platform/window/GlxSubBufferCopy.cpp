/*
 * Finds out once, at construction, whether the current GLX context can copy part of its back
 * buffer to the screen, and keeps the display and drawable for later copies. When a check fails
 * the object stays unavailable and Copy does nothing.
 */
#include "platform/window/GlxSubBufferCopy.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <epoxy/gl.h>
#include <epoxy/glx.h>

namespace Engine {

GlxSubBufferCopy::GlxSubBufferCopy(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL reads this version to know the layout of the struct it fills, so it must be set before
    // the call.
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        return;
    }
    Display* display = info.info.x11.display;
    // Only asked of GLX when the process has it: SDL may drive X11 windows through EGL instead.
    if (!display || !epoxy_has_glx(display) || !glXGetCurrentContext()) {
        return;
    }
    int screen = 0;
    if (glXQueryContext(display, glXGetCurrentContext(), GLX_SCREEN, &screen) != Success ||
        !epoxy_has_glx_extension(display, screen, "GLX_MESA_copy_sub_buffer")) {
        return;
    }
    display_ = display;
    drawable_ = glXGetCurrentDrawable();
    available_ = drawable_ != 0;
}

void GlxSubBufferCopy::Copy(const PixelRect& region) const {
    if (available_ && !region.empty()) {
        glXCopySubBufferMESA(static_cast<Display*>(display_), drawable_, region.x, region.y, region.width,
                             region.height);
    }
}

}  // namespace Engine
