#pragma once

namespace Engine {

/// The screen of one runtime (`runtime.Service<ScreenState>()`), read through `Screen`. Without a
/// window the screen is a 1280 × 720 desktop screen at 96 dots per inch, which is what headless
/// runs lay out and hit-test against.
struct ScreenState {
    static constexpr int kDefaultWidth = 1280;
    static constexpr int kDefaultHeight = 720;
    static constexpr float kDefaultDpi = 96.0f;

    int width = kDefaultWidth;
    int height = kDefaultHeight;
    float dpi = kDefaultDpi;
};

}  // namespace Engine
