/*
 * Checks changes to the clock's fixed step and time scale before storing them; a refused value
 * leaves the previous one in force.
 */
#include "platform/core/Time.h"

#include <cmath>
#include <string>

#include "platform/log/LogConsole.h"

namespace Engine {

void Time::SetFixedDeltaTime(float seconds) {
    // NaN compares false with everything, so without isfinite it would pass the range test.
    if (!std::isfinite(seconds) || seconds <= 0.0001f) {
        LogConsole::Error("Time: fixed step must be a positive number of seconds, got " +
                          std::to_string(seconds));
        return;
    }
    state().fixedDeltaTime = seconds;
}

void Time::SetTimeScale(float scale) {
    if (!std::isfinite(scale) || scale < 0) {
        LogConsole::Error("Time: time scale must be zero or positive, got " + std::to_string(scale));
        return;
    }
    state().timeScale = scale;
}

}  // namespace Engine
