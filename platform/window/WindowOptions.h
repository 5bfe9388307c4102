#pragma once

#include <string>

namespace Engine {

/// How a WindowHost opens its window.
struct WindowOptions {
    std::string title = "Pennyroad";
    /// The size on the first start; later starts reopen at the size the window last had.
    int width = 1280;
    int height = 720;
    /// Reads and writes the remembered size (a small file in the XDG config folder).
    bool rememberSize = true;
    /// Renders with no display through SDL's offscreen video driver (EGL), at exactly width ×
    /// height, for screenshots; frames then advance by `fixedStep` instead of the clock.
    bool offscreen = false;
    double fixedStep = 1.0 / 60.0;
    bool vsync = true;
};

}  // namespace Engine
