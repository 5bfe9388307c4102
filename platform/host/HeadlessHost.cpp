/*
 * Steps the runtime in a plain loop, looking for a quit signal before each step; the frame limits
 * bound every run.
 */
#include "platform/host/HeadlessHost.h"

#include <cmath>

#include "platform/host/QuitSignals.h"
#include "platform/log/LogConsole.h"
#include "platform/scene/Runtime.h"

namespace Engine {

// The default goes in first, so a rejected stepSeconds still leaves a usable step.
HeadlessHost::HeadlessHost(Runtime& runtime, double stepSeconds) : runtime_(runtime), step_(1.0 / 60.0) {
    SetStepSeconds(stepSeconds);
}

void HeadlessHost::SetStepSeconds(double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0) {
        LogConsole::Error("HeadlessHost: the frame step must be a positive number of seconds");
        return;
    }
    step_ = seconds;
}

int HeadlessHost::RunFrames(int frames) {
    int run = 0;
    while (run < frames && runtime_.isPlaying()) {
        QuitSignals::QuitIfSignalled();
        runtime_.Step(step_);
        ++run;
    }
    return run;
}

bool HeadlessHost::RunUntil(const std::function<bool()>& done, int maxFrames) {
    for (int frame = 0; frame < maxFrames && runtime_.isPlaying(); ++frame) {
        if (done()) {
            return true;
        }
        QuitSignals::QuitIfSignalled();
        runtime_.Step(step_);
    }
    // Asked once more, so a condition met by the last frame counts.
    return done();
}

bool HeadlessHost::RunUntilQuit(int maxFrames) {
    RunFrames(maxFrames);
    return !runtime_.isPlaying();
}

int HeadlessHost::RunFor(double seconds) {
    // A part frame rounds up, but the small margin absorbs division error: 6.0000000001 steps give
    // 6 frames, not 7, while 6.6 give 7.
    const int frames = static_cast<int>(std::ceil(seconds / step_ - 1e-9));
    return RunFrames(frames);
}

}  // namespace Engine
