#pragma once

namespace Engine {

/// The size of the screen the game draws on, in pixels (the window's drawable area under a window
/// host). The host sets it; game code reads it to place things and to tell whether the pointer is
/// on the screen. Without a running engine it reads the headless defaults (ScreenState).
class Screen {
public:
    /// The largest side the engine accepts; anything bigger is a mistake, not a screen.
    static constexpr int kMaximumSide = 16384;

    static int width();
    static int height();
    /// Dots per inch of the display.
    static float dpi();
    /// Sets the size; sides outside 1 to kMaximumSide log an error, change nothing and return false.
    static bool SetResolution(int width, int height);
    /// Values that are not finite and positive log an error, change nothing and return false.
    static bool SetDpi(float dpi);
};

}  // namespace Engine
