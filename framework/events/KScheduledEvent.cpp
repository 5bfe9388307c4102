/*
 * Keeps the clock of one scheduled call and its place in the scheduler's lists. Update advances
 * the time and calls Execute when due, while the play and pause methods go through
 * updateScheduler, which acts only when the paused flag changes.
 */
#include "framework/events/KScheduledEvent.h"

#include <algorithm>

#include "framework/events/KScheduler.h"

namespace Oskel {

KScheduler* Detail::CurrentScheduler() {
    return KScheduler::Instance();
}

KScheduledEvent::KScheduledEvent(KScheduler* scheduler, float delay)
    : _scheduler(scheduler), _duration(delay) {}

void KScheduledEvent::Play() {
    _repeat = false;
    updateScheduler(false);
}

void KScheduledEvent::Repeat() {
    _repeat = true;
    updateScheduler(false);
}

void KScheduledEvent::Pause() {
    updateScheduler(true);
}

void KScheduledEvent::Resume() {
    updateScheduler(false);
}

void KScheduledEvent::Stop() {
    updateScheduler(true);
    _currentTime = 0.0f;
}

void KScheduledEvent::Finish() {
    updateScheduler(true);
    _currentTime = 0.0f;
    _deltaTime = 0.0f;
    Execute();
}

void KScheduledEvent::Reset() {
    _repeat = false;
    _currentTime = 0.0f;
    _deltaTime = 0.0f;
    _pause = true;
    _timeScale = 1.0f;
    _cancelled = false;
}

void KScheduledEvent::Reset(float length) {
    Reset();
    _duration = length;
}

void KScheduledEvent::Update(float add_time) {
    if (_pause || _cancelled) {
        return;
    }
    _deltaTime = _timeScale * add_time;
    _currentTime += _deltaTime;
    if (!_repeat) {
        if (_currentTime < _duration) {
            return;
        }
        // Paused and rewound before the call, so a callback may play this event again and keep
        // that state.
        updateScheduler(true);
        _currentTime = 0.0f;
        _deltaTime = 0.0f;
        Execute();
        return;
    }
    if (_duration <= 0.0f) {
        Execute();
        return;
    }
    // Catch-up after a long frame. A callback that cancels the event or sets the interval to 0 or
    // less ends it (an interval of 0 would never let the loop finish).
    while (_currentTime >= _duration && !_cancelled) {
        // Time left over carries into the next interval: at duration 0.5, a step of 1.2 from zero
        // calls twice and leaves 0.2.
        _currentTime -= _duration;
        Execute();
        if (_duration <= 0.0f) {
            break;
        }
    }
}

void KScheduledEvent::updateScheduler(bool pause) {
    if (pause == _pause) {
        return;
    }
    _pause = pause;
    KScheduler* scheduler = _scheduler.get();
    if (!scheduler) {
        return;
    }
    const std::shared_ptr<KScheduledEvent> self = shared_from_this();
    // Pausing only queues the removal, leaving the active list unchanged for a pass that may be
    // walking it.
    if (pause) {
        scheduler->_remove_events.push_back(self);
        return;
    }
    auto& removing = scheduler->_remove_events;
    // Resumed before the removal was carried out: withdraw it, or the running event would be
    // dropped.
    if (const auto it = std::find(removing.begin(), removing.end(), self); it != removing.end()) {
        removing.erase(it);
    }
    auto& active = scheduler->_active_events;
    // Still listed after such a quick resume; a second entry would advance its time twice per
    // pass.
    if (std::find(active.begin(), active.end(), self) == active.end()) {
        active.push_back(self);
    }
}

}  // namespace Oskel
