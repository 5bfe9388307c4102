#include "platform/tasks/ThreadPool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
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
    // Waking a sleeping thread costs the poster a system call and the work a scheduler round trip,
    // far more than short work itself. So a worker that runs dry first spins a little while (a
    // few at a time), and a post wakes a sleeper only when the queue holds more items than there
    // are workers about to look at it: spinners, and sleepers already summoned. A worker that
    // takes an item summons the next looker itself, which keeps that cost off the posting thread.
    // The counts change under the mutex; `queued` mirrors the queue's size so spinners can watch
    // it without taking the mutex.
    int spinners = 0;
    int sleepers = 0;
    int summoned = 0;  // sleepers notified to come and look, not woken yet
    std::atomic<std::size_t> queued{0};

    std::size_t Lookers() const { return static_cast<std::size_t>(spinners + summoned); }
    /// Under the mutex: summons one more sleeper when `wanted` lookers are more than there are.
    bool SummonFor(std::size_t wanted) {
        if (wanted <= Lookers() || sleepers <= summoned)
            return false;
        ++summoned;
        return true;
    }

    // Guards the workers themselves, so concurrent Shutdown calls join them only once.
    std::mutex joinMutex;
    std::vector<std::thread> workers;
};

namespace {

// Which pool's worker the current thread is; null on every other thread.
thread_local const void* currentWorkerOf = nullptr;

// Long enough to bridge the gap between requests of a busy server, short enough that an idle pool
// goes to sleep at once; with about two spinners at a time, that costs a negligible slice of CPU.
constexpr int kMaxSpinners = 2;
constexpr auto kSpinTime = std::chrono::microseconds(50);

inline void CpuRelax() noexcept {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#else
    std::this_thread::yield();
#endif
}

// Spins until work shows up or the spin time runs out; true when work showed up.
//
// Between short bursts of pausing the spinner yields its CPU. On an idle machine that returns at
// once and costs nothing; on a busy one (a build, another CPU-heavy program) a spinner that kept
// its CPU would take it from the very threads whose work it waits for (the listener's io thread,
// the client), and from the neighbours: a web listener measured against nginx beside a CPU-heavy
// process fell from about 0.8 of nginx's rate to 0.1-0.3 without this, and held 0.5-1.4 with it.
bool SpinForWork(const std::atomic<std::size_t>& queued) {
    const auto until = std::chrono::steady_clock::now() + kSpinTime;
    for (;;) {
        for (int i = 0; i < 64; ++i) {
            if (queued.load(std::memory_order_relaxed) != 0)
                return true;
            CpuRelax();
        }
        std::this_thread::yield();
        if (queued.load(std::memory_order_relaxed) != 0)
            return true;
        if (std::chrono::steady_clock::now() >= until)
            return false;
    }
}

}  // namespace

void ThreadPool::WorkerLoop(const std::shared_ptr<Impl>& impl) {
    currentWorkerOf = impl.get();
    for (;;) {
        WorkItem work;
        bool summon = false;
        {
            std::unique_lock lock(impl->mutex);
            bool mayLook = false;  // summoned: spins even when the spinners are all there
            bool foundSpinning = false;
            for (;;) {
                if (!impl->queue.empty() || impl->stopping)
                    break;
                if (mayLook || impl->Lookers() < static_cast<std::size_t>(kMaxSpinners)) {
                    mayLook = false;
                    ++impl->spinners;
                    lock.unlock();
                    foundSpinning = SpinForWork(impl->queued);
                    lock.lock();
                    --impl->spinners;
                    if (!impl->queue.empty() || impl->stopping)
                        break;
                }
                ++impl->sleepers;
                impl->wake.wait(lock,
                                [&] { return impl->stopping || !impl->queue.empty() || impl->summoned > 0; });
                --impl->sleepers;
                if (impl->summoned > 0) {
                    --impl->summoned;
                    mayLook = true;
                }
            }
            // Stopping still empties the queue first: everything queued before Shutdown runs.
            if (impl->queue.empty()) {
                return;
            }
            work = std::move(impl->queue.front());
            impl->queue.pop_front();
            impl->queued.store(impl->queue.size(), std::memory_order_relaxed);
            // What is still queued needs lookers; and work that came while spinning means more is
            // likely on its way, so someone takes over the spinning.
            summon = impl->SummonFor(impl->queue.size() + (foundSpinning ? 1 : 0));
        }
        if (summon) {
            impl->wake.notify_one();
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
    bool wake = false;
    {
        std::lock_guard lock(impl->mutex);
        if (impl->stopping) {
            return false;
        }
        impl->queue.push_back(std::move(work));
        impl->queued.store(impl->queue.size(), std::memory_order_relaxed);
        // A spinner re-checks the queue under this mutex before it sleeps, so it cannot miss this.
        wake = impl->SummonFor(impl->queue.size());
    }
    if (wake) {
        impl->wake.notify_one();
    }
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
