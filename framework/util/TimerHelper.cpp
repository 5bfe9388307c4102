#include "framework/util/TimerHelper.h"

#include <cmath>

namespace Oskel {

bool TimerHelper::Update(float dt) {
    _time += dt;
    if (!(_time > _interval)) {
        return false;
    }
    // The remainder of a division by zero (or by a negative interval, which the strict test above
    // would pass on every update) is NaN or meaningless; such a timer simply fires on each step
    // that adds time, and keeps nothing over.
    if (_interval <= 0.0f) {
        if (_time > 0.0f) {
            _time = 0.0f;
            return true;
        }
        return false;
    }
    _time = std::fmod(_time, _interval);
    return true;
}

}  // namespace Oskel
