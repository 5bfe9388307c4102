#pragma once

namespace Oskel {

/// Play control shared by scheduled events and the event timer.
class IPlayable {
public:
    virtual ~IPlayable() = default;
    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    virtual void Stop() = 0;
    virtual void Finish() = 0;
};

}  // namespace Oskel
