#include "framework/network/MainThreadPoll.h"

#include <cstdint>
#include <memory>

#include "platform/core/Time.h"
#include "platform/tasks/MainThread.h"
#include "platform/tasks/SynchronizationContext.h"
#include "platform/tasks/TaskCompletionSource.h"

namespace Oskel::Network::Detail {

Engine::Task<void> WhenReadyOnMainThread(std::function<bool()> ready) {
    Engine::TaskCompletionSource<void> done;
    const std::shared_ptr<Engine::SynchronizationContext> context = Engine::MainThread::Context();
    if (!context) {
        done.SetResult();
        return done.Task();
    }
    // Work posted while the context drains waits for its next drain, which comes a frame later:
    // each try that finds nothing ready posts the next one.
    auto attempt = std::make_shared<std::function<void()>>();
    *attempt = [done, ready = std::move(ready), context,
                weak = std::weak_ptr<std::function<void()>>(attempt)] {
        if (ready()) {
            done.TrySetResult();
        } else if (auto again = weak.lock()) {
            context->Post([again] { (*again)(); });
        }
    };
    context->Post([attempt] { (*attempt)(); });
    return done.Task();
}

Engine::Task<void> NextFrameOnMainThread() {
    const std::int64_t start = Engine::Time::frameCount();
    return WhenReadyOnMainThread([start] { return Engine::Time::frameCount() > start; });
}

}  // namespace Oskel::Network::Detail
