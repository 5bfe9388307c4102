/*
 * Holds the main thread's number and synchronization context in one process-wide record that other
 * threads can query. The number is a lone atomic; the context sits behind a mutex, with its raw
 * address mirrored in an atomic for comparison only.
 */
#include "framework/events/KMainContextUtil.h"

#include <atomic>
#include <mutex>

#include "platform/tasks/SynchronizationContext.h"

namespace Oskel {

namespace {

struct Record {
    std::mutex mutex;
    std::atomic<std::int32_t> threadId{0};
    std::shared_ptr<Engine::SynchronizationContext> context;
    // Read without the lock by IsMainContext, which is asked on every hand-off.
    std::atomic<const Engine::SynchronizationContext*> raw{nullptr};
};

// Leaked on purpose: pool workers may still hand work over while static destructors run.
Record& TheRecord() {
    static Record* record = new Record();
    return *record;
}

}  // namespace

void KMainContextUtil::Install() {
    SetMainSynchronizationContext(Engine::SynchronizationContext::Current());
    SetMainThreadId(CurrentThreadId());
}

std::int32_t KMainContextUtil::MainThreadId() {
    return TheRecord().threadId.load(std::memory_order_acquire);
}

void KMainContextUtil::SetMainThreadId(std::int32_t id) {
    TheRecord().threadId.store(id, std::memory_order_release);
}

std::shared_ptr<Engine::SynchronizationContext> KMainContextUtil::MainSynchronizationContext() {
    Record& record = TheRecord();
    std::lock_guard lock(record.mutex);
    // The copy is made under the lock, so the caller's share stays valid if another thread
    // replaces the context.
    return record.context;
}

void KMainContextUtil::SetMainSynchronizationContext(
    std::shared_ptr<Engine::SynchronizationContext> context) {
    Record& record = TheRecord();
    std::lock_guard lock(record.mutex);
    // The address must be taken before the move below empties `context`.
    record.raw.store(context.get(), std::memory_order_release);
    record.context = std::move(context);
}

std::int32_t KMainContextUtil::CurrentThreadId() {
    static std::atomic<std::int32_t> next{1};
    // Numbers follow the order in which threads first ask: the first gets 1, the next 2.
    thread_local const std::int32_t id = next.fetch_add(1, std::memory_order_relaxed);
    return id;
}

bool KMainContextUtil::IsMainContext() {
    const Engine::SynchronizationContext* main = TheRecord().raw.load(std::memory_order_acquire);
    // Without the null test, a thread with no context would match an empty record.
    return main != nullptr && Engine::SynchronizationContext::Current().get() == main;
}

}  // namespace Oskel
