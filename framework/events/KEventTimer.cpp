/*
 * Keeps one scheduled event for the timer's whole life: the first Play creates it, later ones
 * re-arm it, and when it falls due it comes back through Finish, which sends the event.
 */
#include "framework/events/KEventTimer.h"

#include "framework/events/KEventHandler.h"
#include "platform/reflect/Reflect.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

ENGINE_REFLECT_DEFINE(Oskel::KEventTimer);

namespace Oskel {

void KEventTimer::Play() {
    if (!_scheduledEvent) {
        KScheduler* scheduler = KScheduler::Instance();
        if (!scheduler) {
            return;
        }
        // Weak: a timer destroyed while its call is pending is not called.
        _scheduledEvent = scheduler->Schedule(Duration, [self = Engine::Ref<KEventTimer>(this)] {
            if (KEventTimer* timer = self.get()) {
                timer->Finish();
            }
        });
        return;
    }
    // Reset marks the event paused and takes the current Duration, so the Play after it counts as
    // a change even on a running event.
    _scheduledEvent->Reset(Duration);
    _scheduledEvent->Play();
}

void KEventTimer::Pause() {
    if (_scheduledEvent) {
        _scheduledEvent->Pause();
    }
}

void KEventTimer::Resume() {
    if (_scheduledEvent) {
        _scheduledEvent->Resume();
    }
}

void KEventTimer::Stop() {
    if (_scheduledEvent) {
        _scheduledEvent->Stop();
    }
}

void KEventTimer::Finish() {
    // Stopping before the send lets a handler call Play again without having it undone.
    Stop();
    KEventHandler::ExecuteEvent(sceneObject(), EventName);
}

}  // namespace Oskel
