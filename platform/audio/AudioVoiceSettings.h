#pragma once

#include "platform/math/Vector3.h"

namespace Engine {

/// What a backend needs to know about one source to mix it, gathered from the AudioSource and
/// its object's world position.
struct AudioVoiceSettings {
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    /// 0: heard as if at the listener (plain stereo), 1: fully placed at `position`.
    float spatialBlend = 0.0f;
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    Vector3 position;
};

}  // namespace Engine
