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
    /// Lets the swap wait for the display when the driver honours it (and no frameRate is set).
    bool vsync = true;
    /// Frames a second a window shows at most; 0 follows the display: its refresh rate (60 when it
    /// does not say), through vsync when that works, else by sleeping. A rate set here is kept by
    /// sleeping, with vsync off. Offscreen windows are not paced.
    int frameRate = 0;
    /// Logs once a second how many frames ran, were shown (drawn whole or in part) or held.
    bool frameStats = false;
};

}  // namespace Engine
