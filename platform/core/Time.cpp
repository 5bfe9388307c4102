#include "platform/core/Time.h"

#include <cmath>
#include <string>

#include "platform/log/LogConsole.h"

namespace Engine {

Time::State& Time::state() {
    static State s;
    return s;
}

float Time::deltaTime() {
    return state().deltaTime;
}
float Time::unscaledDeltaTime() {
    return state().unscaledDeltaTime;
}
double Time::time() {
    return state().time;
}
double Time::unscaledTime() {
    return state().unscaledTime;
}
double Time::realtimeSinceStartup() {
    return state().realtime;
}
float Time::fixedDeltaTime() {
    return state().fixedDeltaTime;
}
double Time::fixedTime() {
    return state().fixedTime;
}
float Time::timeScale() {
    return state().timeScale;
}
float Time::maximumDeltaTime() {
    return state().maximumDeltaTime;
}
std::int64_t Time::frameCount() {
    return state().frameCount;
}
bool Time::inFixedTimeStep() {
    return state().inFixedStep;
}

void Time::SetFixedDeltaTime(float seconds) {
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
