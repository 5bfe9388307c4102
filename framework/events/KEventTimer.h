#pragma once

#include <string>

#include "framework/events/IPlayable.h"
#include "framework/events/KScheduler.h"
#include "platform/reflect/ReflectDeclare.h"
#include "platform/scene/Behaviour.h"

namespace Oskel {

/// Sends the per-object event `EventName` to its own scene object `Duration` seconds after it is
/// armed. Enabling arms it (Play), disabling stops it, so each enabling sends once.
class KEventTimer : public Engine::Behaviour, public IPlayable {
public:
    float Duration = 1.0f;
    std::string EventName = "OnEventTimerEnd";

    /// A scheduled event exists and runs.
    bool IsPlay() const { return _scheduledEvent && _scheduledEvent->IsPlay(); }
    const KScheduler::EventPtr& ScheduledEvent() const { return _scheduledEvent; }

    /// Arms the timer: a new scheduled call of Finish, or the existing one reset to `Duration`.
    void Play() override;
    void Pause() override;
    void Resume() override;
    /// Stops the scheduled call and starts its time over.
    void Stop() override;
    /// Stops, then sends `EventName` to this component's scene object.
    void Finish() override;

private:
    void OnEnable() override { Play(); }
    void OnDisable() override { Stop(); }

    KScheduler::EventPtr _scheduledEvent;

    BOOST_DESCRIBE_CLASS(KEventTimer, (Engine::Behaviour), (Duration, EventName), (), ())
};

}  // namespace Oskel

ENGINE_REFLECT_DECLARE(Oskel::KEventTimer);
