#pragma once

#include <SDL.h>

namespace Engine {

/// The GL context the window host asks SDL for: OpenGL 3.3 core, or OpenGL ES 3.0 (`es`) when that
/// is all the driver offers; double-buffered, 8 bits a channel, 24-bit depth and 8-bit stencil.
/// Header-only, so a program that must make the same kind of window without the engine
/// (bench/window/BareGlWindow.cpp, the windowed memory's reference) asks for exactly this too.
inline void SetGlContextAttributes(bool es) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
}

/// The flags of the window host's window: GL, high-DPI aware; shown and resizable on a display,
/// hidden offscreen.
inline Uint32 GlWindowFlags(bool offscreen) {
    return SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI |
           (offscreen ? SDL_WINDOW_HIDDEN : (SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE));
}

/// A centred window of `width` × `height` with its context, made current, asked for as above.
/// False, with both left null, when either cannot be made (SDL_GetError says why).
inline bool MakeGlWindow(const char* title, int width, int height, bool offscreen, bool es,
                         SDL_Window*& window, SDL_GLContext& context) {
    SetGlContextAttributes(es);
    window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                              GlWindowFlags(offscreen));
    if (!window) {
        return false;
    }
    context = SDL_GL_CreateContext(window);
    if (!context) {
        SDL_DestroyWindow(window);
        window = nullptr;
        return false;
    }
    SDL_GL_MakeCurrent(window, context);
    return true;
}

}  // namespace Engine
