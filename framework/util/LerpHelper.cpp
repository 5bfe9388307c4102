/*
 * Interpolates linearly between two stored ends: from 10 to 20, a first step of 0.25 after
 * SetTarget gives 12.5.
 */
#include "framework/util/LerpHelper.h"

#include "platform/math/Mathf.h"

namespace Oskel {

void LerpHelper::SetTarget(float startValue, float target) {
    _prevValue = startValue;
    _target = target;
    _time = 0.0f;
}

float LerpHelper::Lerp(float dt) {
    _time = Engine::Mathf::Clamp(_time + dt, 0.0f, 1.0f);
    _value = _prevValue + (_target - _prevValue) * _time;
    return _value;
}

}  // namespace Oskel
