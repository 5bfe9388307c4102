/*
 * Implements both ends of a cancellation over one mutex-guarded state, so a callback is either
 * stored before the flag flips and run by Cancel, or finds it set and runs inside Register.
 */
#include "platform/web/CancellationToken.h"

#include <algorithm>

#include "platform/web/CancellationTokenSource.h"

namespace Engine {

std::uint64_t CancellationToken::Register(std::function<void()> callback) const {
    if (!state_)
        return 0;
    {
        std::lock_guard lock(state_->mutex);
        if (!state_->cancelled.load()) {
            const std::uint64_t id = state_->nextId++;
            state_->callbacks.emplace_back(id, std::move(callback));
            return id;
        }
    }
    // Called after the lock is released, so the callback can use this token without deadlocking.
    callback();
    return 0;
}

void CancellationToken::Unregister(std::uint64_t id) const {
    if (!state_ || id == 0)
        return;
    std::lock_guard lock(state_->mutex);
    auto& callbacks = state_->callbacks;
    callbacks.erase(
        std::remove_if(callbacks.begin(), callbacks.end(), [&](const auto& c) { return c.first == id; }),
        callbacks.end());
}

CancellationTokenSource::CancellationTokenSource() : state_(std::make_shared<CancellationToken::State>()) {}

void CancellationTokenSource::Cancel() {
    std::vector<std::pair<std::uint64_t, std::function<void()>>> callbacks;
    {
        std::lock_guard lock(state_->mutex);
        if (state_->cancelled.exchange(true))
            return;
        // Taking the list under the lock lets the callbacks run unlocked; from here on Unregister
        // no longer finds their ids and cannot stop them.
        callbacks.swap(state_->callbacks);
    }
    for (auto& callback : callbacks) {
        callback.second();
    }
}

}  // namespace Engine
