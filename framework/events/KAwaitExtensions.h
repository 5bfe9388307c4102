/*
 * Lets a coroutine co_await a WaitForMainThread: the free operator hands the instruction to
 * GetAwaiter, which wraps it in the KMainThreadAwaiter that the coroutine then waits on.
 */
#pragma once

#include "framework/events/KMainThreadAwaiter.h"
#include "framework/events/WaitForMainThread.h"

namespace Oskel {

/// Makes WaitForMainThread awaitable.
class KAwaitExtensions {
public:
    KAwaitExtensions() = delete;
    static KMainThreadAwaiter GetAwaiter(WaitForMainThread instruction) {
        return KMainThreadAwaiter(instruction);
    }
};

inline KMainThreadAwaiter operator co_await(WaitForMainThread instruction) {
    return KAwaitExtensions::GetAwaiter(instruction);
}

}  // namespace Oskel
