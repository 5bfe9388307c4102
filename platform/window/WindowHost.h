#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/window/WindowOptions.h"

namespace Engine {

class GlRenderer;
class Runtime;

/// Runs a runtime in an SDL2 window with an OpenGL 3.3 core context (OpenGL ES 3.0 when that is
/// all the driver offers), drawn by a GlRenderer.
///
/// - Each frame: SDL events → the engine's input (mouse, wheel, touch, keys, typed text; SDL counts
///   y downwards, the engine from the bottom, so positions are flipped and scaled to drawable
///   pixels) → one runtime step with the real time since the last frame → draw what changed and
///   show it → wait for the next frame (FramePacer).
/// - Frames are paced to the display's refresh (60 a second when it does not say) or to
///   WindowOptions::frameRate: by vsync when the swap really waits for the display, else by
///   sleeping. The renderer keeps the frame shown and draws only what changed since
///   (GlRenderer::DrawRetained); a frame that would look the same is not shown again. Without vsync,
///   where GLX can show part of a back buffer (GlxSubBufferCopy), the window never swaps and sends
///   only the changed pixels. WindowOptions::frameStats logs the counts once a second.
/// - High-DPI aware: the drawable size (not the window's point size) is the screen the engine sees
///   (Screen::SetResolution) and the viewport.
/// - F11 and Alt+Enter toggle desktop full screen. Closing the window asks the application to quit,
///   so the quit hooks run and the loop ends; a quit signal (QuitSignals) does the same. While
///   minimised nothing is drawn.
/// - The window's size is remembered across runs in windowSizeFile().
/// - Offscreen (WindowOptions::offscreen): no display needed; the window is hidden and frames
///   advance by a fixed step, each drawn whole and swapped at once, so screenshots come out the
///   same on every run and frame measurements measure whole frames.
///
/// Construction throws std::runtime_error when SDL, the window or the GL context cannot be made;
/// the program then falls back to the headless host. One host at a time.
class WindowHost {
public:
    WindowHost(Runtime& runtime, WindowOptions options = {});
    ~WindowHost();
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    /// Runs up to `frames` frames (all frames until the application quits when `frames` < 0).
    /// Returns the number run.
    int RunFrames(int frames);
    /// One frame. False once the application has quit.
    bool RunFrame();

    GlRenderer& renderer();
    int drawableWidth() const;
    int drawableHeight() const;
    bool fullscreen() const;
    void SetFullscreen(bool fullscreen);
    bool minimized() const;
    /// "OpenGL 4.5 (llvmpipe ...)" or the like.
    std::string description() const;

    /// Writes what the last frame drew as a PNG. False with `error` set when it cannot.
    bool SaveScreenshot(const std::filesystem::path& file, std::string& error);

    /// True when a display is named in the environment ($DISPLAY or $WAYLAND_DISPLAY).
    static bool DisplayNamed();
    /// Where the window's size is kept: $XDG_CONFIG_HOME/pennyroad/window.conf (or under ~/.config).
    static std::filesystem::path windowSizeFile();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace Engine
