#pragma once

namespace Engine {

/// The standard easing curves (Robert Penner's equations) that shape a tween's progress. Every
/// curve gives exactly 0 at the start and exactly 1 at the end; Back and Elastic overshoot in
/// between. A new tween eases with `OutQuad` unless told otherwise: it starts fast and settles
/// softly, which suits most movement and is what the common tween libraries default to.
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

/// The eased progress for linear progress `t`; `t` is clamped to [0, 1] first. An ease value
/// outside the enumeration reads as `Linear`.
float EvaluateEase(Ease ease, float t);

}  // namespace Engine
