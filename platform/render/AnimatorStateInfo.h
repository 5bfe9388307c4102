#pragma once

#include <string>
#include <string_view>

namespace Engine {

/// What an animator is playing, as GetCurrentAnimatorStateInfo reports it.
struct AnimatorStateInfo {
    std::string name;
    /// Time in the state over its length: 1 at the end of the first play, above 1 while it loops
    /// or holds its last pose.
    float normalizedTime = 0.0f;
    /// Seconds of the state at speed 1.
    float length = 0.0f;
    bool loop = false;

    bool IsName(std::string_view stateName) const { return !name.empty() && name == stateName; }
};

}  // namespace Engine
