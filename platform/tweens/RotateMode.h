#pragma once

namespace Engine {

/// How a rotation tween gets to its end angles.
enum class RotateMode {
    Fast,           ///< the shortest way between the two orientations (never more than 180 degrees)
    FastBeyond360,  ///< the Euler angles themselves are interpolated, so (0, 360, 0) from zero is
                    ///< one full turn about y and (0, 270, 0) turns the long way round
};

}  // namespace Engine
