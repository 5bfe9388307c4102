#include "platform/tasks/ThreadPool.h"

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/log/LogConsole.h"

namespace Engine {

struct ThreadPool::Impl {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<WorkItem> queue;
    bool stopping = false;

    // Guards the workers themselves, so concurrent Shutdown calls join them only once.
    std::mutex joinMutex;
    std::vector<std::thread> workers;
};

namespace {

// Which pool's worker the current thread is; null on every other thread.
thread_local const void* currentWorkerOf = nullptr;

}  // namespace

void ThreadPool::WorkerLoop(const std::shared_ptr<Impl>& impl) {
    currentWorkerOf = impl.get();
    for (;;) {
        WorkItem work;
        {
            std::unique_lock lock(impl->mutex);
            impl->wake.wait(lock, [&] { return impl->stopping || !impl->queue.empty(); });
            // Stopping still empties the queue first: everything queued before Shutdown runs.
            if (impl->queue.empty()) {
                return;
            }
            work = std::move(impl->queue.front());
            impl->queue.pop_front();
        }
        try {
            work.Run();
        } catch (const std::exception& e) {
            LogConsole::Error(std::string("ThreadPool: posted work threw: ") + e.what());
        } catch (...) {
            LogConsole::Error("ThreadPool: posted work threw an exception of unknown type");
        }
    }
}

std::size_t ThreadPool::DefaultThreadCount() {
    return std::max<std::size_t>(2, std::thread::hardware_concurrency());
}

ThreadPool::ThreadPool(std::size_t threadCount) : impl_(std::make_shared<Impl>()) {
    if (threadCount == 0) {
        throw std::invalid_argument("ThreadPool: the thread count must be at least 1");
    }
    std::lock_guard join(impl_->joinMutex);
    try {
        impl_->workers.reserve(threadCount);
        for (std::size_t i = 0; i < threadCount; ++i) {
            // Each worker shares the state, so one that outlives the pool (see Shutdown) stays safe.
            impl_->workers.emplace_back([impl = impl_] { WorkerLoop(impl); });
        }
    } catch (...) {
        {
            std::lock_guard lock(impl_->mutex);
            impl_->stopping = true;
        }
        impl_->wake.notify_all();
        for (std::thread& worker : impl_->workers) {
            worker.join();
        }
        throw;
    }
}

ThreadPool::~ThreadPool() {
    Shutdown();
}

ThreadPool& ThreadPool::Shared() {
    // Never destroyed, only shut down at exit: a static destructor that still posts then gets a
    // refusal instead of a destroyed pool.
    static ThreadPool* const pool = [] {
        auto* created = new ThreadPool();
        std::atexit([] { Shared().Shutdown(); });
        return created;
    }();
    return *pool;
}

std::size_t ThreadPool::ThreadCount() const {
    std::lock_guard join(impl_->joinMutex);
    return impl_->workers.size();
}

bool ThreadPool::Post(std::function<void()> work) {
    if (!work) {
        throw std::invalid_argument("ThreadPool::Post: the work function is empty");
    }
    WorkItem item(std::move(work));
    // A refused item is dropped as `item` goes out of scope, outside the lock.
    return Enqueue(item);
}

bool ThreadPool::Enqueue(WorkItem& work) {
    const std::shared_ptr<Impl> impl = impl_;
    {
        std::lock_guard lock(impl->mutex);
        if (impl->stopping) {
            return false;
        }
        impl->queue.push_back(std::move(work));
    }
    impl->wake.notify_one();
    return true;
}

void ThreadPool::Shutdown() {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stopping = true;
    }
    impl_->wake.notify_all();
    std::lock_guard join(impl_->joinMutex);
    const std::thread::id self = std::this_thread::get_id();
    for (std::thread& worker : impl_->workers) {
        if (!worker.joinable()) {
            continue;
        }
        // Joining oneself would deadlock; this worker ends by itself once it returns to its loop.
        if (worker.get_id() == self) {
            worker.detach();
        } else {
            worker.join();
        }
    }
}

bool ThreadPool::IsShutDown() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->stopping;
}

bool ThreadPool::IsWorkerThread() const noexcept {
    return currentWorkerOf == impl_.get();
}

void ThreadPool::ScheduleAwaiter::await_resume() const {
    if (refused_) {
        throw std::runtime_error("ThreadPool: the pool is shut down and takes no more work");
    }
}

}  // namespace Engine
