/*
 * Keeps one scheduler per engine run and, once a frame, calls its due events and per-frame
 * callbacks. Cancelling only queues a removal; Update applies the queues before it walks the
 * matching list, so callbacks can cancel or add without disturbing the walk in progress. Callbacks
 * run inside these walks and may even destroy the scheduler, so Update checks a reference to
 * itself after each one. Work from other threads goes through the main synchronization context,
 * which Instance installs for the current run.
 */
#include "framework/events/KScheduler.h"

#include <algorithm>
#include <unordered_map>

#include "framework/events/KMainContextUtil.h"
#include "framework/shell/KLogger.h"
#include "platform/core/Time.h"
#include "platform/reflect/Reflect.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/SceneQueries.h"
#include "platform/tasks/MainThread.h"
#include "platform/tasks/SynchronizationContext.h"

ENGINE_REFLECT_DEFINE(Oskel::KScheduler);

namespace Oskel {

namespace {

std::mutex& SyncObject() {
    static std::mutex mutex;
    return mutex;
}

/// Takes the first occurrence of each listed item out of `list`, in one walk however many there are.
template <class T, class Key>
void RemoveFirstOccurrences(std::vector<T>& list, const std::vector<T>& removing, Key key) {
    // Below eight items, separate searches and erases do. From eight on, a map counts how often
    // each key is still to go. Both keep the order of what stays: taking A once out of A, B, A, C
    // leaves B, A, C. The key must tell items apart exactly as == does, or the two branches would
    // disagree.
    if (removing.size() < 8) {
        for (const T& item : removing) {
            if (const auto it = std::find(list.begin(), list.end(), item); it != list.end()) {
                list.erase(it);
            }
        }
        return;
    }
    std::unordered_map<const void*, std::size_t> pending;
    for (const T& item : removing) {
        ++pending[key(item)];
    }
    std::erase_if(list, [&](const T& item) {
        const auto it = pending.find(key(item));
        // A count of 0 means the requested copies are already out, so later duplicates stay.
        if (it == pending.end() || it->second == 0) {
            return false;
        }
        --it->second;
        return true;
    });
}

}  // namespace

KScheduler* KScheduler::Instance() {
    Engine::Runtime* runtime = Engine::Runtime::Current();
    if (!runtime) {
        return nullptr;
    }
    // Held through lookup and creation, so two callers cannot each create a scheduler. A scheduler
    // cached in an earlier run is given up when the run id differs.
    std::lock_guard lock(SyncObject());
    if (!_instance || _instanceRun != runtime->runId()) {
        _instance = nullptr;
        _instanceRun = runtime->runId();
        // A new run installs a new main context; the hand-off must compare against that one.
        if (KMainContextUtil::MainSynchronizationContext() != Engine::MainThread::Context()) {
            KMainContextUtil::Install();
        }
        const auto found = Engine::FindObjectsOfType<KScheduler>();
        if (!found.empty()) {
            _instance = found.front();
        } else {
            Engine::SceneObject* holder = Engine::SceneObject::Create("KScheduler");
            if (runtime->isPlaying()) {
                Engine::Object::DontDestroyOnLoad(holder);
            }
            _instance = holder->AddComponent<KScheduler>();
        }
    }
    return _instance.get();
}

void KScheduler::Cancel(EventPtr& scheduledEvent) {
    if (scheduledEvent) {
        if (KScheduler* scheduler = scheduledEvent->Scheduler()) {
            auto& active = scheduler->_active_events;
            // Only an event in the active list is queued and marked. The queue is read at the
            // start of a pass, so the mark is what counts until then.
            if (std::find(active.begin(), active.end(), scheduledEvent) != active.end()) {
                scheduler->_remove_events.push_back(scheduledEvent);
                scheduledEvent->_cancelled = true;
            }
        }
    }
    scheduledEvent.reset();
}

WaitForMainThread KScheduler::WaitMainThread() {
    // Called for its side effects: it creates the scheduler and installs the main context if
    // needed.
    Instance();
    return WaitForMainThread{0.0f};
}

void KScheduler::RunOnMainScheduler(std::function<void()> action) {
    // On the main context the action has finished before this returns, and its exceptions reach
    // the caller.
    if (KMainContextUtil::IsMainContext()) {
        action();
        return;
    }
    if (const auto context = KMainContextUtil::MainSynchronizationContext()) {
        context->Post(std::move(action));
    }
}

void KScheduler::WarnZeroRepeat() {
    KLogger::WriteWarning("[Warning] Repeat Delay is Zero. Function Call Just Once.");
}

void KScheduler::Update() {
    _delta_time = Engine::Time::deltaTime();
    const Engine::Ref<KScheduler> self(this);

    if (!_remove_events.empty()) {
        // The local list also keeps the events alive until the erase is over, so none is destroyed
        // in the middle of it.
        const std::vector<EventPtr> removing = std::move(_remove_events);
        _remove_events.clear();
        RemoveFirstOccurrences(_active_events, removing,
                               [](const EventPtr& event) -> const void* { return event.get(); });
    }
    for (std::size_t i = _active_events.size(); i-- > 0;) {
        // The list only grows during the walk, so the index stays valid; the event itself stays
        // put while its own update runs, even if the list reallocates.
        KScheduledEvent* event = _active_events[i].get();
        event->Update(_delta_time);
        // The callback may have destroyed this scheduler; from then on no member may be touched.
        if (!self) {
            return;
        }
    }

    // Done after the events ran, so a cancel made by an event already counts in this pass, while
    // one made by a per-frame callback waits for the next.
    if (!_removeObjects.empty()) {
        const std::vector<KEventCallback<>> removing = std::move(_removeObjects);
        _removeObjects.clear();
        for (const KEventCallback<>& callback : removing) {
            if (const auto it = std::find(_updateObjects.begin(), _updateObjects.end(), callback);
                it != _updateObjects.end()) {
                _updateObjects.erase(it);
            }
        }
    }
    bool ownersGone = false;
    for (std::size_t i = _updateObjects.size(); i-- > 0;) {
        const KEventCallback<>& callback = _updateObjects[i];
        if (callback.OwnerGone()) {
            // Only noted here: erasing now would shift the entries the index still has to visit.
            ownersGone = true;
            continue;
        }
        callback();
        if (!self) {
            return;
        }
    }
    if (ownersGone) {
        std::erase_if(_updateObjects, [](const KEventCallback<>& callback) { return callback.OwnerGone(); });
    }
}

}  // namespace Oskel
