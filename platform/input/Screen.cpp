/*
 * Answers the static screen queries from the ScreenState service of the current Runtime, looked up
 * afresh on each call, so no pointer outlives a runtime here. Reads fall back to the ScreenState
 * defaults when no runtime is current, while the setters refuse with an error because there is
 * nothing to write to. Setters judge their arguments before the lookup, so a bad value is reported
 * as such even without an engine.
 */
#include "platform/input/Screen.h"

#include <cmath>
#include <string>

#include "platform/input/ScreenState.h"
#include "platform/log/LogConsole.h"
#include "platform/scene/Runtime.h"

namespace Engine {

namespace {

ScreenState* CurrentScreen() {
    Runtime* runtime = Runtime::Current();
    return runtime ? &runtime->Service<ScreenState>() : nullptr;
}

}  // namespace

int Screen::width() {
    const ScreenState* screen = CurrentScreen();
    return screen ? screen->width : ScreenState::kDefaultWidth;
}

int Screen::height() {
    const ScreenState* screen = CurrentScreen();
    return screen ? screen->height : ScreenState::kDefaultHeight;
}

float Screen::dpi() {
    const ScreenState* screen = CurrentScreen();
    return screen ? screen->dpi : ScreenState::kDefaultDpi;
}

bool Screen::SetResolution(int width, int height) {
    // Both sides are judged before either is stored, so a refused 1920 x 0 leaves the old width in
    // place too.
    if (width < 1 || height < 1 || width > kMaximumSide || height > kMaximumSide) {
        LogConsole::Error("Screen: " + std::to_string(width) + " x " + std::to_string(height) +
                          " is not a screen size (each side from 1 to " + std::to_string(kMaximumSide) +
                          " pixels)");
        return false;
    }
    ScreenState* screen = CurrentScreen();
    if (!screen) {
        LogConsole::Error("Screen: SetResolution needs a running engine");
        return false;
    }
    screen->width = width;
    screen->height = height;
    return true;
}

bool Screen::SetDpi(float dpi) {
    // The sign test alone would let NaN and infinity through: NaN <= 0 is false, and infinity is
    // positive.
    if (!std::isfinite(dpi) || dpi <= 0) {
        LogConsole::Error("Screen: " + std::to_string(dpi) + " is not a display density");
        return false;
    }
    ScreenState* screen = CurrentScreen();
    if (!screen) {
        LogConsole::Error("Screen: SetDpi needs a running engine");
        return false;
    }
    screen->dpi = dpi;
    return true;
}

}  // namespace Engine
