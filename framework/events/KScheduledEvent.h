#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <tuple>
#include <utility>

#include "framework/events/IPlayable.h"
#include "platform/scene/Ref.h"

namespace Oskel {

class KScheduler;

namespace Detail {
/// KScheduler::Instance, for the event constructors that take no scheduler.
KScheduler* CurrentScheduler();
}  // namespace Detail

/// The timer state of one scheduled call: it waits `Duration` seconds of the scheduler's frame
/// time (times its own `TimeScale`), then calls once, or, repeating, calls every `Duration`.
///
/// Running means listed in the scheduler's active events and not paused; paused events leave the
/// list at the scheduler's next pass. Play, Repeat and Resume make an event run; Pause, Stop,
/// Finish and its own one-shot call pause it; Reset pauses it without touching the lists. An event
/// lives while the scheduler lists it or someone holds it, so make one with std::make_shared.
/// A cancelled event (KScheduler::Cancel) never calls again, not even later in the running pass,
/// until Reset re-arms it. Main thread only.
class KScheduledEvent : public IPlayable, public std::enable_shared_from_this<KScheduledEvent> {
public:
    ~KScheduledEvent() override = default;
    KScheduledEvent(const KScheduledEvent&) = delete;
    KScheduledEvent& operator=(const KScheduledEvent&) = delete;

    bool IsPlay() const { return !_pause; }
    bool IsPause() const { return _pause; }
    float Duration() const { return _duration; }
    /// Changes the duration only.
    void SetDuration(float duration) { _duration = duration; }
    float CurrentTime() const { return _currentTime; }
    /// 0 while paused.
    float RemainingTime() const { return _pause ? 0.0f : _duration - _currentTime; }
    float DeltaTime() const { return _deltaTime; }
    float TimeScale() const { return _timeScale; }
    bool IsRepeat() const { return _repeat; }
    bool IsCancelled() const { return _cancelled; }
    KScheduler* Scheduler() const { return _scheduler.get(); }

    /// Once, after the duration.
    void Play() override;
    /// Every duration, first after one duration.
    void Repeat();
    void Pause() override;
    /// Runs again, keeping whether it repeats.
    void Resume() override;
    /// Pauses and starts the time over.
    void Stop() override;
    /// Pauses, starts the time over and calls at once.
    void Finish() override;
    /// Once, paused, time and speed back to the start; the lists are not touched.
    void Reset();
    void Reset(float length);
    void ResetTime() { _currentTime = 0.0f; }
    /// Clamped to the duration.
    void SetTime(float time) { _currentTime = time < _duration ? time : _duration; }
    void SetPlaySpeed(float speed) { _timeScale = speed; }

    /// Adds `add_time` (times the event's speed) and calls when due; the scheduler's pass calls it.
    void Update(float add_time);

    /// Performs the call.
    virtual void Execute() = 0;

protected:
    KScheduledEvent(KScheduler* scheduler, float delay);

private:
    friend class KScheduler;
    void updateScheduler(bool pause);

    Engine::Ref<KScheduler> _scheduler;
    bool _pause = true;
    float _duration = 0.0f;
    float _currentTime = 0.0f;
    float _deltaTime = 0.0f;
    float _timeScale = 1.0f;
    bool _repeat = false;
    bool _cancelled = false;
};

/// A scheduled call of `Action` with up to seven arguments captured when the event is made.
template <class... Args>
class KScheduledEventInst final : public KScheduledEvent {
    static_assert(sizeof...(Args) <= 7, "a scheduled call stores at most seven arguments");

public:
    using ActionType = std::function<void(Args...)>;

    /// Paused and outside the scheduler's lists until played.
    KScheduledEventInst(KScheduler* scheduler, float delay, ActionType action, Args... args)
        : KScheduledEvent(scheduler, delay), _action(std::move(action)), _args(std::move(args)...) {}
    /// The same on KScheduler::Instance.
    KScheduledEventInst(float delay, ActionType action, Args... args)
        : KScheduledEventInst(Detail::CurrentScheduler(), delay, std::move(action), std::move(args)...) {}
    /// Only without stored arguments: on KScheduler::Instance, duration 0 and no callback, for a
    /// caller that sets the duration later and plays it as a bare timer.
    KScheduledEventInst() requires(sizeof...(Args) == 0)
        : KScheduledEventInst(Detail::CurrentScheduler(), 0.0f, ActionType{}) {}

    const ActionType& Action() const { return _action; }
    /// The N-th stored argument, from 1.
    template <std::size_t N>
    const auto& Arg() const {
        return std::get<N - 1>(_args);
    }
    const auto& Arg1() const requires(sizeof...(Args) >= 1) { return Arg<1>(); }
    const auto& Arg2() const requires(sizeof...(Args) >= 2) { return Arg<2>(); }
    const auto& Arg3() const requires(sizeof...(Args) >= 3) { return Arg<3>(); }
    const auto& Arg4() const requires(sizeof...(Args) >= 4) { return Arg<4>(); }
    const auto& Arg5() const requires(sizeof...(Args) >= 5) { return Arg<5>(); }
    const auto& Arg6() const requires(sizeof...(Args) >= 6) { return Arg<6>(); }
    const auto& Arg7() const requires(sizeof...(Args) >= 7) { return Arg<7>(); }

    void Execute() override {
        if (_action) {
            std::apply(_action, _args);
        }
    }

private:
    ActionType _action;
    std::tuple<Args...> _args;
};

}  // namespace Oskel
