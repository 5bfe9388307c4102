/*
 * Runs a Runtime in an SDL window, or in a hidden one for offscreen pictures. The constructor
 * starts SDL video, makes the window and GL context, then the renderer and, on a display only, the
 * pacer that keeps the frame rate. RunFrame then takes events, steps the runtime, draws and shows
 * what changed, and waits for the next frame. All of it works on one State, whose destructor also
 * cleans up after a constructor that throws halfway. How frames are shown depends on the pacer:
 * without vsync the window may copy parts of its back buffer instead of swapping.
 */
#include "platform/window/WindowHost.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <SDL.h>
#include <dlfcn.h>
#include <epoxy/gl.h>
#include <link.h>

#include "platform/core/XdgDirectory.h"
#include "platform/gl/GlRenderer.h"
#include "platform/host/Application.h"
#include "platform/host/QuitSignals.h"
#include "platform/input/Input.h"
#include "platform/input/Screen.h"
#include "platform/log/LogConsole.h"
#include "platform/scene/Runtime.h"
#include "platform/window/FramePacer.h"
#include "platform/window/GlContextAttributes.h"
#include "platform/window/GlxSubBufferCopy.h"
#include "platform/window/PngWriter.h"
#include "platform/window/SdlInputSource.h"

namespace Engine {

namespace {

// Smallest side, in window points, that is accepted from the size file or written to it. Sizes
// from the options are not held to it.
constexpr int kMinimumSide = 320;

// A width of 0 means that no usable size was remembered.
struct RememberedSize {
    int width = 0;
    int height = 0;
};

// Reads key=value lines, the last one winning when a key is repeated. A missing file yields no
// lines and text that is not a number reads as 0, so both end in the range check below and give
// the empty size. For "width=1280" the sign is at index 5 and the number is read from index 6.
RememberedSize ReadSize(const std::filesystem::path& file) {
    RememberedSize size;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        const auto equals = line.find('=');
        if (equals == std::string::npos) {
            continue;
        }
        const std::string key = line.substr(0, equals);
        const int value = std::atoi(line.c_str() + equals + 1);
        if (key == "width") {
            size.width = value;
        } else if (key == "height") {
            size.height = value;
        }
    }
    // A damaged or hand-edited file must not open an unusable window.
    if (size.width < kMinimumSide || size.height < kMinimumSide || size.width > Screen::kMaximumSide ||
        size.height > Screen::kMaximumSide) {
        return {};
    }
    return size;
}

/// Keeps the GL libraries SDL loaded (the EGL/GLX front ends and the DRI driver behind them) in
/// memory when SDL lets go of them. Drivers keep per-process state that unloading does not free,
/// and unloading and reloading them for every host (tests make many) gains nothing.
void PinGlLibraries() {
    std::vector<std::string> paths;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* found) {
            const std::string path = info->dlpi_name ? info->dlpi_name : "";
            if (path.find("/dri/") != std::string::npos || path.find("libEGL") != std::string::npos ||
                path.find("libGL") != std::string::npos || path.find("libgbm") != std::string::npos) {
                static_cast<std::vector<std::string>*>(found)->push_back(path);
            }
            // Anything but 0 would end the walk before the remaining libraries were seen.
            return 0;
        },
        &paths);
    for (const std::string& path : paths) {
        // RTLD_NOLOAD opens a library only if it is already in memory, and RTLD_NODELETE marks it
        // to stay there. The dlclose gives back just the reference taken here; the mark remains.
        if (void* library = dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE)) {
            dlclose(library);
        }
    }
}

/// The pacer's clock in a real window: the steady clock, and sleeping threads.
class SteadyClock final : public FramePacer::Clock {
public:
    double Now() override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    // `time` counts seconds from the same epoch as Now(), so it converts straight to a time point.
    // The cast is needed because the clock counts in whole ticks and not in fractions of a second.
    void SleepUntil(double time) override {
        std::this_thread::sleep_until(std::chrono::steady_clock::time_point(
            std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::duration<double>(time))));
    }
};

/// What --frame-stats prints: the frames of the last second or so.
struct FrameStats {
    int run = 0;
    int whole = 0;
    int partial = 0;
    int shown = 0;
    // The longest gap between two frame starts, in seconds, so it includes the pacer's sleep.
    double longest = 0.0;
    // Negative until the first Start, which tells "no frame yet" from a real clock value.
    double since = -1.0;
    double lastStart = -1.0;

    void Start(double now) {
        if (lastStart >= 0.0) {
            longest = std::max(longest, now - lastStart);
        }
        lastStart = now;
        if (since < 0.0) {
            since = now;
        }
    }
    void Count(ScreenDamage::Kind drawn, bool wasShown) {
        ++run;
        whole += drawn == ScreenDamage::Kind::Everything ? 1 : 0;
        partial += drawn == ScreenDamage::Kind::Region ? 1 : 0;
        shown += wasShown ? 1 : 0;
    }
    // Prints once at least a second has passed since the last report, then starts counting afresh.
    // 60 frames run with 45 shown report 15 held. Both times are set again after the reset; left
    // at -1, the next gap would go unmeasured.
    void ReportEachSecond(double now) {
        if (now - since < 1.0) {
            return;
        }
        char line[160];
        std::snprintf(line, sizeof line,
                      "Frames: %d run, %d shown (%d drawn whole, %d in part), %d held; longest %.1f ms", run,
                      shown, whole, partial, run - shown, longest * 1000.0);
        LogConsole::Info(line);
        *this = FrameStats{};
        since = now;
        lastStart = now;
    }
};

// A folder that cannot be made is not reported by itself: the file then fails to open and the
// warning at the end covers both cases.
void WriteSize(const std::filesystem::path& file, int width, int height) {
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    std::ofstream out(file, std::ios::trunc);
    out << "width=" << width << "\nheight=" << height << "\n";
    if (!out) {
        LogConsole::Warning("Window: cannot remember the window size in " + file.string());
    }
}

}  // namespace

// Everything the host owns, with the steps that work on it. The runtime is only referenced and
// must outlive the host.
struct WindowHost::State {
    Runtime& runtime;
    WindowOptions options;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::unique_ptr<GlRenderer> renderer;
    SdlInputSource input;
    bool videoStarted = false;
    bool fullscreen = false;
    bool minimized = false;
    int windowWidth = 0;
    int windowHeight = 0;
    int drawableWidth = 0;
    int drawableHeight = 0;
    // Performance counter at the previous frame; 0 means that no frame has been timed yet.
    std::uint64_t lastCounter = 0;
    // Set by Pump and cleared by RunFrame, so a burst of resize events writes the size file once a
    // frame at most.
    bool sizeChanged = false;
    /// The window's pixels were lost (uncovered, restored): show the retained picture again.
    bool exposed = true;
    // Declared before the pacer, which keeps a reference to it, and so destroyed after it.
    SteadyClock clock;
    std::unique_ptr<FramePacer> pacer;
    /// Set when frames are shown by copying part of the back buffer instead of swapping.
    std::unique_ptr<GlxSubBufferCopy> subBuffer;
    FrameStats stats;

    explicit State(Runtime& runtime, WindowOptions options) : runtime(runtime), options(std::move(options)) {}

    // Goes from the inside out: the renderer while its context still exists, then the context, the
    // window and SDL video. Each step checks that its part was made, since the constructor can
    // throw after any of them.
    ~State() {
        renderer.reset();
        if (context) {
            SDL_GL_DeleteContext(context);
        }
        if (window) {
            SDL_DestroyWindow(window);
        }
        if (videoStarted) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        }
    }

    // Makes the window and context and checks the version really obtained. On failure both
    // pointers are null again and SDL_GetError holds the reason, so the caller can try the other
    // kind of context.
    bool TryContext(int width, int height, bool es) {
        if (!MakeGlWindow(options.title.c_str(), width, height, options.offscreen, es, window, context)) {
            return false;
        }
        // Ten times the major version plus the minor: a 3.1 context gives 31, which is below 33
        // and is reported as "3.1 only".
        const int version = epoxy_gl_version();
        const bool enough = es ? version >= 30 : version >= 33;
        if (!enough) {
            SDL_SetError("the context offers OpenGL%s %d.%d only", es ? " ES" : "", version / 10,
                         version % 10);
            SDL_GL_DeleteContext(context);
            SDL_DestroyWindow(window);
            context = nullptr;
            window = nullptr;
            return false;
        }
        return true;
    }

    // Reads the size in points, which input arrives in, and in pixels, which drawing uses; on a
    // high-DPI display an 800 wide window may be 1600 pixels wide.
    void UpdateSizes() {
        SDL_GetWindowSize(window, &windowWidth, &windowHeight);
        int w = 0;
        int h = 0;
        SDL_GL_GetDrawableSize(window, &w, &h);
        // With no drawable area the last good sizes stay, so neither Screen nor the input
        // conversion is given a zero.
        if (w <= 0 || h <= 0) {
            return;
        }
        if (w != drawableWidth || h != drawableHeight) {
            drawableWidth = w;
            drawableHeight = h;
            const int largest = Screen::kMaximumSide;
            Screen::SetResolution(w < largest ? w : largest, h < largest ? h : largest);
        }
        // Done even when the pixel size is the same, because the size in points may have changed
        // alone.
        input.SetSizes(windowWidth, windowHeight, drawableWidth, drawableHeight);
    }

    void ToggleFullscreen() { SetFullscreen(!fullscreen); }

    // Does nothing offscreen or when the state is already the wanted one. The flag changes only
    // after SDL agreed, so a refused switch leaves it telling the truth.
    void SetFullscreen(bool on) {
        if (options.offscreen || on == fullscreen) {
            return;
        }
        if (SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
            LogConsole::Warning(std::string("Window: cannot change full screen: ") + SDL_GetError());
            return;
        }
        fullscreen = on;
        UpdateSizes();
    }

    // Empties SDL's event queue. Window events and the full-screen keys are dealt with here; other
    // events go to the input source, which ignores what is not input.
    void Pump() {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            switch (event.type) {
                case SDL_QUIT:
                    Application::Quit();
                    break;
                case SDL_WINDOWEVENT:
                    switch (event.window.event) {
                        case SDL_WINDOWEVENT_CLOSE:
                            Application::Quit();
                            break;
                        case SDL_WINDOWEVENT_MINIMIZED:
                            minimized = true;
                            break;
                        case SDL_WINDOWEVENT_RESTORED:
                        case SDL_WINDOWEVENT_MAXIMIZED:
                        case SDL_WINDOWEVENT_SHOWN:
                            minimized = false;
                            exposed = true;
                            UpdateSizes();
                            break;
                        case SDL_WINDOWEVENT_EXPOSED:
                            exposed = true;
                            break;
                        case SDL_WINDOWEVENT_FOCUS_GAINED:
                            Application::SetFocused(true);
                            break;
                        case SDL_WINDOWEVENT_FOCUS_LOST:
                            Application::SetFocused(false);
                            break;
                        case SDL_WINDOWEVENT_SIZE_CHANGED:
                        case SDL_WINDOWEVENT_RESIZED:
                            UpdateSizes();
                            // A full-screen size is not one to remember. The flag is kept once
                            // set, so a later event in the same loop cannot clear it.
                            sizeChanged = sizeChanged || !fullscreen;
                            break;
                        default:
                            break;
                    }
                    break;
                case SDL_KEYDOWN: {
                    const bool alt = (event.key.keysym.mod & KMOD_ALT) != 0;
                    const SDL_Keycode key = event.key.keysym.sym;
                    if (key == SDLK_F11 || (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER))) {
                        // The toggle is the host's; the game never sees these presses.
                        if (event.key.repeat == 0) {
                            // Repeats are swallowed without toggling, so holding the key down
                            // switches only once.
                            ToggleFullscreen();
                        }
                        break;
                    }
                    input.Handle(event);
                    break;
                }
                default:
                    input.Handle(event);
                    break;
            }
        }
    }

    // Seconds since the previous call. The first call has nothing to measure from and returns the
    // fixed step, which keeps loading time out of the first frame. With a counter of 1,000,000,000
    // ticks a second, 16,000,000 ticks give 0.016.
    double RealDelta() {
        const std::uint64_t now = SDL_GetPerformanceCounter();
        const double delta = lastCounter == 0 ? options.fixedStep
                                              : static_cast<double>(now - lastCounter) /
                                                    static_cast<double>(SDL_GetPerformanceFrequency());
        lastCounter = now;
        return delta;
    }

    /// Without vsync to wait for, a window that can show part of its back buffer never swaps: the
    /// back buffer then keeps the frame and only changed pixels are drawn and sent.
    void ChooseHowToShow() {
        // Called at start and again when the pacer gives vsync up, so the old choice is dropped
        // first. The pacer must exist and the window's context must be current, as
        // GlxSubBufferCopy looks at the current one.
        subBuffer.reset();
        if (!pacer->vsync()) {
            auto copy = std::make_unique<GlxSubBufferCopy>(window);
            if (copy->available()) {
                subBuffer = std::move(copy);
            }
        }
        // The renderer is told in both cases, since it must keep the picture where the chosen way
        // of showing expects it.
        renderer->RetainInBackBuffer(subBuffer != nullptr);
    }

    /// Draws what changed since the frame shown and shows it; true when something was shown.
    /// `drawn` says how much was drawn. A frame that would look as the one shown is not shown
    /// again (the window keeps showing it), unless the window lost its pixels.
    bool DrawAndShow(ScreenDamage::Kind& drawn) {
        const ScreenDamage damage = renderer->DrawRetained(drawableWidth, drawableHeight);
        drawn = damage.kind;
        const bool show = damage.kind != ScreenDamage::Kind::Nothing || exposed;
        if (!show) {
            return false;
        }
        if (subBuffer) {
            glFlush();
            // A region is enough only while the window still shows the rest of the picture. After
            // an expose the whole drawable is copied, even if just a small region, or nothing, was
            // drawn.
            const bool all = exposed || damage.kind != ScreenDamage::Kind::Region;
            subBuffer->Copy(all ? PixelRect{0, 0, drawableWidth, drawableHeight} : damage.region);
        } else {
            renderer->PresentRetained();
            SDL_GL_SwapWindow(window);
        }
        exposed = false;
        return true;
    }

    // Saves the windowed size in points, the unit the window is created with. Sizes below the
    // minimum are not written, as ReadSize would refuse them.
    void RememberSize() {
        if (!options.rememberSize || options.offscreen || fullscreen || !window) {
            return;
        }
        const auto file = WindowHost::windowSizeFile();
        if (!file.empty()) {
            int w = 0;
            int h = 0;
            SDL_GetWindowSize(window, &w, &h);
            if (w >= kMinimumSide && h >= kMinimumSide) {
                WriteSize(file, w, h);
            }
        }
    }
};

WindowHost::WindowHost(Runtime& runtime, WindowOptions options)
    : state_(std::make_unique<State>(runtime, std::move(options))) {
    State& s = *state_;
    if (s.options.offscreen) {
        // The driver hint has to be in place before video starts, as that is when SDL picks one.
        // The reset in the other branch undoes the override an earlier offscreen host in this
        // process may have left.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    } else {
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    }
    // The game quits through its own hooks (QuitSignals turns Ctrl+C and SIGTERM into a quit); SDL's
    // handlers would turn them into an SDL_QUIT only while SDL runs, and not at all headless.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        throw std::runtime_error(std::string("cannot start SDL video: ") + SDL_GetError());
    }
    s.videoStarted = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string driverName = driver ? driver : "";
    if (!s.options.offscreen && (driverName == "offscreen" || driverName == "dummy" || driverName.empty())) {
        // SDL falls back to its display-less drivers when the named display cannot be opened; a
        // window nobody can see is not what was asked for.
        throw std::runtime_error("no display can be opened (SDL chose its '" + driverName + "' driver)");
    }

    int width = std::clamp(s.options.width, 1, Screen::kMaximumSide);
    int height = std::clamp(s.options.height, 1, Screen::kMaximumSide);
    if (s.options.rememberSize && !s.options.offscreen) {
        const RememberedSize remembered = ReadSize(windowSizeFile());
        // ReadSize returns two valid sides or two zeros, so testing one is enough.
        if (remembered.width > 0) {
            width = remembered.width;
            height = remembered.height;
        }
    }
    if (!s.TryContext(width, height, false)) {
        // Copied now because the second attempt replaces SDL's error text, and the exception
        // reports both.
        const std::string coreError = SDL_GetError();
        if (!s.TryContext(width, height, true)) {
            throw std::runtime_error("cannot create an OpenGL 3.3 context (" + coreError +
                                     ") nor an OpenGL ES 3.0 one (" + SDL_GetError() + ")");
        }
    }
    // The libraries are found among those loaded, so this has to come after a context was made.
    PinGlLibraries();
    // A rate of our own is kept by sleeping alone: the swap waiting as well would round it to the
    // display's refresh in uneven steps.
    const bool wantsVsync = s.options.vsync && !s.options.offscreen && s.options.frameRate <= 0;
    // The swap interval can be refused; frames are then paced by sleeping from the start.
    const bool vsync = wantsVsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!vsync) {
        SDL_GL_SetSwapInterval(0);
    }
    s.renderer = std::make_unique<GlRenderer>();
    // An offscreen host has no pacer, and RunFrame returns before it would use one.
    if (!s.options.offscreen) {
        SDL_DisplayMode mode{};
        // A failed display lookup is negative and is taken as display 0. An unknown refresh
        // becomes 0, for which ChooseRate falls back to its default.
        const int refresh =
            SDL_GetCurrentDisplayMode(std::max(SDL_GetWindowDisplayIndex(s.window), 0), &mode) == 0
                ? mode.refresh_rate
                : 0;
        s.pacer = std::make_unique<FramePacer>(s.clock, FramePacer::ChooseRate(s.options.frameRate, refresh),
                                               vsync);
        s.ChooseHowToShow();
        char line[160];
        std::snprintf(
            line, sizeof line, "Window: at most %.0f frames a second (%s), paced by %s%s", s.pacer->rate(),
            s.options.frameRate > 0 ? "as set"
                                    : (refresh > 0 ? "the display's refresh" : "the display does not say"),
            vsync ? "vsync" : "sleeping", s.subBuffer ? ", shown without swapping" : "");
        LogConsole::Info(line);
    }
    // The stored drawable size is still 0 × 0, so this first call also sets the Screen resolution.
    s.UpdateSizes();
    float dpi = 0.0f;
    if (SDL_GetDisplayDPI(std::max(SDL_GetWindowDisplayIndex(s.window), 0), &dpi, nullptr, nullptr) == 0 &&
        dpi > 0.0f) {
        Screen::SetDpi(dpi);
    }
    // Registered last, so that a throw above cannot leave Input with a source whose State is gone.
    Input::AddSource(s.input);
}

WindowHost::~WindowHost() {
    // Without the window nothing can lose the focus any more.
    Application::SetFocused(true);
    // Needs the window, which State destroys only after this body has run.
    state_->RememberSize();
    state_->input.Detach();
}

// Runs one frame and tells whether the runtime still plays; once it has stopped, nothing is run.
// Events come before the step and drawing after it, so the picture shows the state this step
// produced.
bool WindowHost::RunFrame() {
    State& s = *state_;
    if (!s.runtime.isPlaying()) {
        return false;
    }
    if (s.options.offscreen) {
        // Screenshots and measurements: a fixed step, every frame drawn whole, no waiting.
        QuitSignals::QuitIfSignalled();
        s.Pump();
        s.runtime.Step(s.options.fixedStep);
        SDL_GL_MakeCurrent(s.window, s.context);
        s.renderer->Render(s.drawableWidth, s.drawableHeight);
        SDL_GL_SwapWindow(s.window);
        return s.runtime.isPlaying();
    }
    if (s.options.frameStats) {
        s.stats.Start(s.clock.Now());
    }
    QuitSignals::QuitIfSignalled();
    s.Pump();
    s.runtime.Step(s.RealDelta());
    ScreenDamage::Kind drawn = ScreenDamage::Kind::Nothing;
    bool shown = false;
    // A minimised window is stepped but not drawn: `shown` stays false and the pacer sleeps
    // instead of relying on a swap.
    if (!s.minimized) {
        SDL_GL_MakeCurrent(s.window, s.context);
        shown = s.DrawAndShow(drawn);
    }
    if (s.sizeChanged) {
        s.sizeChanged = false;
        s.RememberSize();
    }
    s.pacer->EndFrame(shown);
    // True a single time, in the frame where the pacer gave up. pacer->vsync() is false by then,
    // so the new choice may be to copy instead of swapping.
    if (s.pacer->TakeVsyncGivenUp()) {
        SDL_GL_SetSwapInterval(0);
        s.ChooseHowToShow();
        LogConsole::Info(
            std::string("Window: the swap does not wait for the display; frames are paced by sleeping") +
            (s.subBuffer ? " and shown without swapping" : ""));
    }
    if (s.options.frameStats) {
        s.stats.Count(drawn, shown);
        s.stats.ReportEachSecond(s.clock.Now());
    }
    return s.runtime.isPlaying();
}

// A negative count runs until the runtime stops and 0 runs nothing. The result is below `frames`
// when the runtime stops early.
int WindowHost::RunFrames(int frames) {
    int ran = 0;
    while ((frames < 0 || ran < frames) && state_->runtime.isPlaying()) {
        RunFrame();
        ++ran;
    }
    return ran;
}

GlRenderer& WindowHost::renderer() {
    return *state_->renderer;
}

int WindowHost::drawableWidth() const {
    return state_->drawableWidth;
}

int WindowHost::drawableHeight() const {
    return state_->drawableHeight;
}

bool WindowHost::fullscreen() const {
    return state_->fullscreen;
}

void WindowHost::SetFullscreen(bool fullscreen) {
    state_->SetFullscreen(fullscreen);
}

bool WindowHost::minimized() const {
    return state_->minimized;
}

std::string WindowHost::description() const {
    return state_->renderer->description();
}

// Draws the scene as it stands, without stepping the runtime, at the current drawable size.
bool WindowHost::SaveScreenshot(const std::filesystem::path& file, std::string& error) {
    State& s = *state_;
    SDL_GL_MakeCurrent(s.window, s.context);
    // Drawn over the back buffer, which may be what the window keeps its frame in.
    s.renderer->InvalidateRetained();
    // The back buffer is undefined after a swap, so the current scene is drawn once more to read.
    s.renderer->Render(s.drawableWidth, s.drawableHeight);
    // Rows come from the bottom up, the order PngWriter takes them in.
    const auto pixels = s.renderer->ReadPixels(s.drawableWidth, s.drawableHeight);
    return PngWriter::Write(file, s.drawableWidth, s.drawableHeight, pixels, error);
}

// Looks at the environment only and opens no connection. A variable that is set but empty counts
// as unset.
bool WindowHost::DisplayNamed() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

// Stays empty when no base folder is known; RememberSize then writes nothing and ReadSize finds no
// file to open.
std::filesystem::path WindowHost::windowSizeFile() {
    const std::filesystem::path base = XdgDirectory("XDG_CONFIG_HOME", ".config");
    return base.empty() ? base : base / "pennyroad" / "window.conf";
}

}  // namespace Engine
