// A bare GL window, the reference of the windowed game's memory (bench/window-memory): an SDL2
// window and OpenGL context made as the game's window host makes them (the same attributes and
// flags, from platform/window/GlContextAttributes.h, the same size and the same fallback from
// OpenGL 3.3 core to OpenGL ES 3.0), cleared and shown 60 times a second and
// nothing else. What the game holds beyond this process is the game's own; the GL driver's share
// (with software GL, about 100 MB) is in both.
//
// Usage: bare_gl_window [seconds]   (runs until closed, or for that many seconds; prints "ready"
// once the first frame is shown)
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <SDL.h>
#include <epoxy/gl.h>

#include "platform/window/GlContextAttributes.h"

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void RequestStop(int) {
    stopRequested = 1;
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : -1.0;
    std::signal(SIGTERM, RequestStop);
    std::signal(SIGINT, RequestStop);
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "bare_gl_window: cannot start SDL video: %s\n", SDL_GetError());
        return 2;
    }
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    if (!Engine::MakeGlWindow("bare GL window", 1280, 720, false, false, window, context) &&
        !Engine::MakeGlWindow("bare GL window", 1280, 720, false, true, window, context)) {
        std::fprintf(stderr, "bare_gl_window: no OpenGL 3.3 or OpenGL ES 3.0 context: %s\n", SDL_GetError());
        SDL_Quit();
        return 2;
    }
    SDL_GL_SetSwapInterval(0);
    std::printf("bare_gl_window: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));

    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const auto frame = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 60.0));
    auto next = start;
    bool running = true;
    bool announced = false;
    while (running && !stopRequested) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) {
                running = false;
            }
        }
        int width = 0;
        int height = 0;
        SDL_GL_GetDrawableSize(window, &width, &height);
        glViewport(0, 0, width, height);
        glClearColor(0.19f, 0.3f, 0.47f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        SDL_GL_SwapWindow(window);
        if (!announced) {
            announced = true;
            std::printf("ready\n");
            std::fflush(stdout);
        }
        if (seconds >= 0 && std::chrono::duration<double>(Clock::now() - start).count() >= seconds) {
            break;
        }
        next += frame;
        std::this_thread::sleep_until(next);
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
