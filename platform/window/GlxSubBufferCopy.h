#pragma once

#include "platform/gl/ScreenChanges.h"

struct SDL_Window;

namespace Engine {

/// Shows part of a window's back buffer on screen without swapping, where the window's GL
/// context is a GLX one that offers GLX_MESA_copy_sub_buffer (Mesa on X11, software GL included).
/// Never swapping keeps the back buffer's pixels from frame to frame, so a frame in which a small
/// part changed redraws and sends just that part: on software GL the copy of a whole picture into
/// a fresh back buffer before each swap costs more than all the rest of such a frame.
///
/// It does not wait for the display, so it serves windows whose frames are paced by sleeping.
class GlxSubBufferCopy {
public:
    /// For `window`, whose context is current. Unavailable (available() false) unless the window
    /// is an X11 one with a current GLX context that has the extension.
    explicit GlxSubBufferCopy(SDL_Window* window);

    bool available() const { return available_; }
    /// Puts `region` of the back buffer (pixels, origin at the bottom left) on screen.
    void Copy(const PixelRect& region) const;

private:
    bool available_ = false;
    void* display_ = nullptr;
    unsigned long drawable_ = 0;
};

}  // namespace Engine
