#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace Engine {

class AudioListener;
class AudioSource;
class NullAudioBackend;
class Runtime;

/// The runtime's audio: picks the backend when first used and, once a frame (in the render phase,
/// after everything has moved), hands every source's settings and position and the listener's pose
/// to it, then lets it advance by the frame's real time.
///
/// The backend comes from PENNYROAD_AUDIO: "null" plays nothing (tests); "openal" or unset opens
/// the default output device through OpenAL Soft and, when none opens, logs one information line
/// and uses the null backend instead.
class AudioSystem {
public:
    explicit AudioSystem(Runtime& runtime);
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    /// A backend as PENNYROAD_AUDIO names it ("null", "openal"; empty means "openal"), on the output
    /// device `device` (the default one when null). An unknown name logs a warning and is taken as
    /// "openal"; an output that does not open logs one information line and gives the null backend.
    static std::unique_ptr<AudioBackend> MakeBackend(std::string_view choice, const char* device = nullptr);

    /// The running engine's audio; std::logic_error without one.
    static AudioSystem& Current();

    AudioBackend& backend() { return *backend_; }
    /// The backend when it is the null one (tests read its records), else null.
    NullAudioBackend* nullBackend();

    /// The listener the backend hears through: the one enabled last, or none (the ears then sit at
    /// the world origin facing forward).
    AudioListener* listener() const;

    /// Sources and listeners tell the system about themselves; nothing else needs these.
    void AddSource(AudioSource& source);
    void RemoveSource(AudioSource& source);
    void AddListener(AudioListener& listener);
    void RemoveListener(AudioListener& listener);

    /// Runs what the frame system runs: settings to the backend, then `seconds` of playback.
    void Update(double seconds);

private:
    Runtime& runtime_;
    std::unique_ptr<AudioBackend> backend_;
    std::vector<AudioSource*> sources_;
    std::vector<AudioListener*> listeners_;
    std::uint64_t systemId_ = 0;
};

}  // namespace Engine
