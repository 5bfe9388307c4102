#include "platform/tasks/MainThread.h"

#include <atomic>
#include <mutex>
#include <utility>

#include "platform/tasks/SynchronizationContext.h"

namespace Engine {

namespace {

struct MainThreadRecord {
    std::mutex mutex;
    // Atomic on its own so that IsMainThread, asked often and from any thread, takes no lock.
    std::atomic<std::thread::id> id{};
    std::shared_ptr<SynchronizationContext> context;
};

// Intentionally leaked: pool workers finishing their queue at exit may still ask about the main
// thread after static destructors have run.
MainThreadRecord& TheRecord() {
    static MainThreadRecord* record = new MainThreadRecord();
    return *record;
}

}  // namespace

std::shared_ptr<SynchronizationContext> MainThread::Install() {
    MainThreadRecord& record = TheRecord();
    std::lock_guard lock(record.mutex);
    if (record.context) {
        return record.context;
    }
    std::shared_ptr<SynchronizationContext> context = SynchronizationContext::Current();
    if (!context) {
        context = SynchronizationContext::Create("main thread");
        SynchronizationContext::SetCurrent(context);
    }
    record.context = context;
    record.id.store(std::this_thread::get_id(), std::memory_order_release);
    return context;
}

void MainThread::Uninstall() {
    std::shared_ptr<SynchronizationContext> context;
    bool onMainThread = false;
    {
        MainThreadRecord& record = TheRecord();
        std::lock_guard lock(record.mutex);
        context = std::exchange(record.context, nullptr);
        onMainThread = record.id.load(std::memory_order_relaxed) == std::this_thread::get_id();
        record.id.store(std::thread::id(), std::memory_order_release);
    }
    if (!context) {
        return;
    }
    if (onMainThread && SynchronizationContext::Current() == context) {
        SynchronizationContext::SetCurrent(nullptr);
    }
    // Closed outside the lock: dropping its work may run code that asks about the main thread.
    context->Close();
}

bool MainThread::IsInstalled() {
    return Id() != std::thread::id();
}

bool MainThread::IsMainThread() {
    const std::thread::id id = Id();
    return id != std::thread::id() && id == std::this_thread::get_id();
}

std::thread::id MainThread::Id() {
    return TheRecord().id.load(std::memory_order_acquire);
}

std::shared_ptr<SynchronizationContext> MainThread::Context() {
    MainThreadRecord& record = TheRecord();
    std::lock_guard lock(record.mutex);
    return record.context;
}

void MainThread::Record(std::thread::id id, std::shared_ptr<SynchronizationContext> context) {
    MainThreadRecord& record = TheRecord();
    std::lock_guard lock(record.mutex);
    record.context = std::move(context);
    record.id.store(record.context ? id : std::thread::id(), std::memory_order_release);
}

}  // namespace Engine
