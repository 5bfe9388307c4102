#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace Engine {

class CancellationTokenSource;

/// A request to stop, observed by operations that were given the token. A default token is never
/// cancelled. Thread safe; copies share one state.
class CancellationToken {
public:
    CancellationToken() = default;

    bool IsCancellationRequested() const { return state_ && state_->cancelled.load(); }
    bool CanBeCanceled() const { return state_ != nullptr; }

    /// Calls `callback` once when cancellation is requested (at once, on this thread, when it already
    /// was). Returns an id for Unregister; 0 when the token cannot be cancelled.
    std::uint64_t Register(std::function<void()> callback) const;
    void Unregister(std::uint64_t id) const;

private:
    friend class CancellationTokenSource;
    struct State {
        std::atomic<bool> cancelled{false};
        std::mutex mutex;
        std::uint64_t nextId = 1;
        std::vector<std::pair<std::uint64_t, std::function<void()>>> callbacks;
    };
    explicit CancellationToken(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
};

}  // namespace Engine
