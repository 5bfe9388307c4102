#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <vector>

#include "framework/events/KEventCallback.h"
#include "framework/events/KScheduledEvent.h"
#include "framework/events/WaitForMainThread.h"
#include "platform/reflect/ReflectDeclare.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

namespace Oskel {

/// Timed calls on the main thread, driven by the frame loop: `Schedule` calls once after a delay,
/// `Repeat` again and again at an interval, each with up to seven stored arguments, and both give
/// a KScheduledEvent to pause, resume, speed up, finish early or `Cancel`. Per-frame callbacks
/// (`AddUpdatable`) and hand-offs from other threads (`RunOnMainScheduler`) go through it too.
///
/// One pass per frame, in this component's Update, while it is enabled:
///   1. the frame time is the engine's scaled delta (a game time scale of 0 gives 0);
///   2. events paused or cancelled since the last pass leave the active list;
///   3. the active events are updated from the newest to the oldest; events added during the walk
///      are first updated in the next pass. A due one-shot is paused, then called (so its callback
///      may play it again); a repeating event catches up, calling once per interval that fits into
///      the time it has, and keeps the remainder;
///   4. per-frame callbacks cancelled since the last pass go;
///   5. the per-frame callbacks run from the newest to the oldest.
/// An event with delay 0 therefore runs in the scheduler's next pass: in the same frame when it is
/// made before the pass (by an Update that runs earlier), else in the next frame, even when the
/// frame time is 0. An error raised by a callback ends the pass and reaches the frame loop; the
/// next frame's pass runs as usual.
class KScheduler : public Engine::Behaviour {
public:
    using EventPtr = std::shared_ptr<KScheduledEvent>;

    /// The scheduler in the loaded scenes, or a new one on an object named "KScheduler" that
    /// survives scene loads. Read it first on the main thread. Null without a running engine.
    static KScheduler* Instance();

    const std::vector<EventPtr>& ActiveEvents() const { return _active_events; }
    const std::vector<EventPtr>& RemoveEvents() const { return _remove_events; }
    /// The frame time of the current or last pass.
    float DeltaTime() const { return _delta_time; }
    /// Kept for callers that read or set it; the passes do not apply it.
    float TimeScale() const { return _global_time_scale; }
    void SetTimeScale(float scale) { _global_time_scale = scale; }

    /// One call of `callback(args...)` after `delay` seconds.
    template <class... Args>
    EventPtr Schedule(float delay, std::type_identity_t<std::function<void(Args...)>> callback,
                      Args... args) {
        auto event = std::make_shared<KScheduledEventInst<Args...>>(this, delay, std::move(callback),
                                                                    std::move(args)...);
        event->Play();
        return event;
    }

    /// Calls every `delay` seconds, first after one `delay`. A delay of 0 or less logs
    /// "[Warning] Repeat Delay is Zero. Function Call Just Once.", calls once at once and gives none.
    template <class... Args>
    EventPtr Repeat(float delay, std::type_identity_t<std::function<void(Args...)>> callback, Args... args) {
        if (delay <= 0.0f) {
            WarnZeroRepeat();
            if (callback) {
                callback(std::move(args)...);
            }
            return nullptr;
        }
        auto event = std::make_shared<KScheduledEventInst<Args...>>(this, delay, std::move(callback),
                                                                    std::move(args)...);
        event->Repeat();
        return event;
    }

    /// Takes the event out of the running at the next pass and never lets it call again (not even
    /// later in a pass under way) until it is Reset; clears the caller's handle in every case.
    static void Cancel(EventPtr& scheduledEvent);

    WaitForMainThread Wait(float duration) const { return WaitForMainThread{duration}; }
    /// Makes sure the scheduler exists, then an instruction to continue on the main thread at once.
    /// Awaiting an instruction in a task takes KAwaitExtensions.h.
    static WaitForMainThread WaitMainThread();

    /// Runs `callback` in every pass; added twice, it runs twice. A callback whose owner is gone
    /// no longer runs.
    void AddUpdatable(KEventCallback<> callback) { _updateObjects.push_back(std::move(callback)); }
    /// Takes out one equal callback at the next pass; one that was never added changes nothing.
    void CancelUpdatable(KEventCallback<> callback) { _removeObjects.push_back(std::move(callback)); }

    void AddMainThreadCommand(std::function<void()> fun) { RunOnMainScheduler(std::move(fun)); }
    /// On the main thread's context: `action` now. Elsewhere: posted to the main thread, where it
    /// runs with the frame's posted work; this returns without waiting.
    static void RunOnMainScheduler(std::function<void()> action);

private:
    friend class KScheduledEvent;

    void Update() override;
    static void WarnZeroRepeat();

    std::vector<EventPtr> _active_events;
    std::vector<EventPtr> _remove_events;
    // A deque: callbacks added while the walk runs must not move the one being called.
    std::deque<KEventCallback<>> _updateObjects;
    std::vector<KEventCallback<>> _removeObjects;
    float _delta_time = 0.0f;
    float _global_time_scale = 1.0f;

    static inline Engine::Ref<KScheduler> _instance;
    static inline std::uint64_t _instanceRun = 0;

    BOOST_DESCRIBE_CLASS(KScheduler, (Engine::Behaviour), (), (), ())
};

}  // namespace Oskel

ENGINE_REFLECT_DECLARE(Oskel::KScheduler);
