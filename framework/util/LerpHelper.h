#pragma once

namespace Oskel {

/// A value that slides in a straight line from a start to a target as time accumulates: it
/// arrives after an accumulated time of 1, so the caller scales its time steps to set the
/// duration (dt / seconds). Everything starts at 0.
class LerpHelper {
public:
    /// The value of the last Lerp (0 before the first).
    float Value() const { return _value; }

    /// Restarts the slide from `startValue` to `target`; Value keeps what it was until the next Lerp.
    void SetTarget(float startValue, float target);
    /// Advances the slide by `dt` (progress clamped to [0, 1]) and returns the new Value.
    float Lerp(float dt);

private:
    float _time = 0.0f;
    float _prevValue = 0.0f;
    float _target = 0.0f;
    float _value = 0.0f;
};

}  // namespace Oskel
