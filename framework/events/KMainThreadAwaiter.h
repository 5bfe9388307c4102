#pragma once

#include <coroutine>
#include <functional>
#include <memory>
#include <optional>

#include "framework/events/KMainContextUtil.h"
#include "framework/events/KScheduler.h"
#include "framework/events/WaitForMainThread.h"
#include "platform/tasks/SynchronizationContext.h"
#include "platform/tasks/WorkItem.h"

namespace Oskel {

/// Suspends the awaiting code and resumes it on the main thread: with `Delay` 0 at once when it is
/// already there (synchronously, before control goes back to the frame loop), else with the main
/// thread's posted work; with a positive `Delay` in the first scheduler pass in which that much
/// scaled game time has gone by. A positive delay is meant for waits on the main thread.
///
/// In a task: `co_await KScheduler::Instance()->WaitMainThread();` (include KAwaitExtensions.h,
/// which makes the instruction awaitable). A task dropped before it resumes (the run ended) is abandoned
/// rather than leaked. One awaiter serves one await.
class KMainThreadAwaiter {
public:
    explicit KMainThreadAwaiter(WaitForMainThread input) : Input(input) {}

    WaitForMainThread Input;

    bool IsCompleted() const { return _done; }
    void GetResult() const {}

    /// Resumes `continuation` on the main thread as described above. The awaiter must stay alive
    /// until then.
    void OnCompleted(std::function<void()> continuation) {
        _continuation = std::move(continuation);
        auto resume = [this] {
            _done = true;
            _continuation();
        };
        KScheduler* scheduler = KScheduler::Instance();
        if (Input.Delay <= 0.0f) {
            if (scheduler) {
                scheduler->AddMainThreadCommand(resume);
            } else {
                KScheduler::RunOnMainScheduler(resume);
            }
        } else if (scheduler) {
            scheduler->Schedule(Input.Delay, resume);
        }
    }

    // The coroutine form of the same.
    bool await_ready() const noexcept { return _done; }
    template <class Promise>
    bool await_suspend(std::coroutine_handle<Promise> frame) {
        if (Input.Delay <= 0.0f) {
            if (KMainContextUtil::IsMainContext()) {
                _done = true;
                return false;
            }
            // The switch posts the resumption as a work item: if the main thread never drains it
            // again (the run ended), the task is abandoned instead of leaking its frame.
            _switch.emplace(Engine::SynchronizationContext::SwitchAwaiter(
                KMainContextUtil::MainSynchronizationContext()));
            _done = true;
            return _switch->await_suspend(frame);
        }
        KScheduler* scheduler = KScheduler::Instance();
        if (!scheduler) {
            return false;
        }
        // Held by the scheduled call: dropped unrun with the scheduler, it abandons the task.
        auto resumption = std::make_shared<Engine::WorkItem>(Engine::WorkItem::Resume(frame));
        scheduler->Schedule(Input.Delay, [this, resumption] {
            _done = true;
            resumption->Run();
        });
        return true;
    }
    void await_resume() const {
        if (_switch) {
            _switch->await_resume();
        }
    }

private:
    bool _done = false;
    std::function<void()> _continuation;
    std::optional<Engine::SynchronizationContext::SwitchAwaiter> _switch;
};

}  // namespace Oskel
