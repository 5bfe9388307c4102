#pragma once

#include <cstdint>

namespace Engine {

/// The clock's values; only the runtime writes them.
struct TimeState {
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float frameDeltaTime = 0;
    double time = 0;
    double unscaledTime = 0;
    double realtime = 0;
    float fixedDeltaTime = 0.02f;
    double fixedTime = 0;
    double fixedAccumulator = 0;
    float timeScale = 1;
    float maximumDeltaTime = 1.0f / 3.0f;
    std::int64_t frameCount = 0;
    bool inFixedStep = false;
};

/// The frame clock of the running engine. Values change only between frames (and during the
/// fixed steps, where `deltaTime` reads the fixed step), so everything in one phase sees the same
/// time.
class Time {
public:
    /// Scaled seconds since the previous frame (the fixed step inside FixedUpdate).
    static float deltaTime() { return state_.deltaTime; }
    /// Real seconds since the previous frame, unaffected by `timeScale` and by the cap.
    static float unscaledDeltaTime() { return state_.unscaledDeltaTime; }
    /// Scaled seconds since start-up, at the start of this frame.
    static double time() { return state_.time; }
    static double unscaledTime() { return state_.unscaledTime; }
    /// Real seconds since start-up; advances with the host's clock (the simulated one when headless).
    static double realtimeSinceStartup() { return state_.realtime; }
    static float fixedDeltaTime() { return state_.fixedDeltaTime; }
    static void SetFixedDeltaTime(float seconds);
    /// Scaled time of the fixed steps run so far.
    static double fixedTime() { return state_.fixedTime; }
    static float timeScale() { return state_.timeScale; }
    /// Negative or non-finite values are refused with a logged error.
    static void SetTimeScale(float scale);
    /// A frame's delta is capped at this many seconds before scaling, so a long stall does not
    /// throw the simulation forward.
    static float maximumDeltaTime() { return state_.maximumDeltaTime; }
    static std::int64_t frameCount() { return state_.frameCount; }
    static bool inFixedTimeStep() { return state_.inFixedStep; }

private:
    friend class Runtime;
    using State = TimeState;
    static State& state() { return state_; }
    // Read every frame by routines and hooks, so kept inline.
    static inline State state_;
};

}  // namespace Engine
