#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace SchoolServer {

/// Runs work after a delay on one thread of its own, so that slow answers wait on a timer
/// instead of holding a worker each. Work still waiting at Shutdown (or destruction) is not run:
/// its `cancel` is, on the thread that shuts down; work scheduled after it is cancelled at once.
class DelayedWork {
public:
    DelayedWork();
    ~DelayedWork();
    DelayedWork(const DelayedWork&) = delete;
    DelayedWork& operator=(const DelayedWork&) = delete;

    /// `run` should be short (hand longer work on to a pool): everything due after it waits.
    void Schedule(std::chrono::milliseconds delay, std::function<void()> run, std::function<void()> cancel);
    /// Waits for the work running now, cancels what waits and ends the thread.
    void Shutdown();

private:
    using Clock = std::chrono::steady_clock;
    void Loop();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::multimap<Clock::time_point, std::pair<std::function<void()>, std::function<void()>>> due_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace SchoolServer
