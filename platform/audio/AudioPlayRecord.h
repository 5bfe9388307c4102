#pragma once

#include <string>

#include "platform/audio/AudioBackend.h"

namespace Engine {

/// One request the null backend saw, so tests can tell what would have been heard.
struct AudioPlayRecord {
    enum class Kind { Play, OneShot, Stop, Pause, Resume };

    Kind kind = Kind::Play;
    AudioVoiceId voice = 0;
    /// The clip's name; for Stop, Pause and Resume the main clip the voice had ("" for none).
    std::string clip;
    /// The source's volume at the time.
    float volume = 1.0f;
    /// The one-shot's volume scale (1 for the other kinds).
    float volumeScale = 1.0f;
    bool loop = false;
    float pitch = 1.0f;
    /// Where a Play started in the clip, in seconds.
    double startTime = 0.0;
};

}  // namespace Engine
