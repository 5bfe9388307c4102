#pragma once

#include <functional>

namespace Engine {

class Runtime;

/// Drives a runtime without a window: every frame advances a fixed simulated step and nothing
/// sleeps, so a whole match runs in a fraction of a second. Tests and the autoplay mode use it.
/// A quit signal (QuitSignals) asks the application to quit at the start of the next frame.
class HeadlessHost {
public:
    explicit HeadlessHost(Runtime& runtime, double stepSeconds = 1.0 / 60.0);

    double stepSeconds() const { return step_; }
    void SetStepSeconds(double seconds);

    /// Runs up to `frames` frames; fewer when the application quits. Returns the number run.
    int RunFrames(int frames);
    /// Runs frames until `done()` holds (checked before each frame), the application quits or
    /// `maxFrames` have run. True when `done()` held.
    bool RunUntil(const std::function<bool()>& done, int maxFrames);
    /// Runs until the application quits or `maxFrames` have run. True when it quit.
    bool RunUntilQuit(int maxFrames);
    /// Runs frames for `seconds` of simulated real time.
    int RunFor(double seconds);

private:
    Runtime& runtime_;
    double step_;
};

}  // namespace Engine
