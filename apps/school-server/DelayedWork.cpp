/*
 * Keeps delayed callbacks sorted by due time and runs them one after another on a single thread.
 * Schedule adds an entry and wakes Loop, which sleeps until the earliest is due; Shutdown takes
 * over what is left and cancels it. The mutex guards the queue and the stop flag but is not held
 * during callbacks, so they may call Schedule themselves.
 */
#include "apps/school-server/DelayedWork.h"

#include "platform/log/LogConsole.h"

namespace SchoolServer {

DelayedWork::DelayedWork() : thread_([this] { Loop(); }) {}

DelayedWork::~DelayedWork() {
    Shutdown();
}

void DelayedWork::Shutdown() {
    decltype(due_) left;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        left.swap(due_);
    }
    changed_.notify_all();
    // A callback may itself call Shutdown, and a thread cannot join itself.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
        thread_.join();
    for (auto& [when, work] : left) {
        if (work.second)
            work.second();
    }
}

void DelayedWork::Schedule(std::chrono::milliseconds delay, std::function<void()> run,
                           std::function<void()> cancel) {
    {
        std::lock_guard lock(mutex_);
        if (!stopping_) {
            due_.emplace(Clock::now() + delay, std::make_pair(std::move(run), std::move(cancel)));
            changed_.notify_all();
            return;
        }
    }
    if (cancel)
        cancel();
}

void DelayedWork::Loop() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (due_.empty()) {
            changed_.wait(lock);
            continue;
        }
        const auto first = due_.begin();
        if (Clock::now() < first->first) {
            // An earlier entry or a stop also ends this wait, so the queue is looked at afresh.
            changed_.wait_until(lock, first->first);
            continue;
        }
        std::function<void()> run = std::move(first->second.first);
        due_.erase(first);
        lock.unlock();
        try {
            run();
        } catch (...) {
            Engine::LogConsole::EscapedException("delayed work");
        }
        lock.lock();
    }
}

}  // namespace SchoolServer
