#include <coroutine>
#include <memory>
#include <vector>

#include "platform/log/ScopedLogCapture.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneObject.h"

#include <benchmark/benchmark.h>

namespace {

using namespace Engine;

class Ticker : public Behaviour {
public:
    // The reference's virtual call does the same work as Update, kept opaque so the loop cannot be
    // folded away.
    virtual void Tick() { benchmark::DoNotOptimize(++count_); }

protected:
    void Update() override { benchmark::DoNotOptimize(++count_); }

private:
    int count_ = 0;
};

// Update dispatch over 1,000 behaviours: one frame of the runtime, with nothing else to do.
void FrameLoop_Update1000(benchmark::State& state) {
    ScopedLogCapture quiet;
    Runtime runtime;
    for (int i = 0; i < 1000; ++i) {
        SceneObject::Create("T")->AddComponent<Ticker>();
    }
    runtime.Step(0.001);  // runs the Start hooks
    for (auto _ : state) {
        runtime.Step(0.0);
    }
}
BENCHMARK(FrameLoop_Update1000);

// The same objects called through a plain virtual loop. Speculative devirtualization is off for
// this loop, so the compiler cannot guess the one override and inline it: the engine never knows
// the types it calls, and the reference should pay the same indirect call.
__attribute__((optimize("no-devirtualize", "no-devirtualize-speculatively"))) void
FrameLoop_Update1000_Reference(benchmark::State& state) {
    ScopedLogCapture quiet;
    Runtime runtime;
    std::vector<Ticker*> tickers;
    for (int i = 0; i < 1000; ++i) {
        tickers.push_back(SceneObject::Create("T")->AddComponent<Ticker>());
    }
    for (auto _ : state) {
        for (Ticker* ticker : tickers) {
            ticker->Tick();
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(FrameLoop_Update1000_Reference);

Routine Forever() {
    for (;;) {
        co_await NextFrame{};
    }
}

// Resuming 10,000 routines that each wait a frame. The frame also dispatches the (empty) hook
// passes, which are negligible next to the routines.
void FrameLoop_Resume10000(benchmark::State& state) {
    ScopedLogCapture quiet;
    Runtime runtime;
    Behaviour* owner = SceneObject::Create("Owner")->AddComponent<Ticker>();
    for (int i = 0; i < 10000; ++i) {
        owner->StartCoroutine(Forever());
    }
    for (auto _ : state) {
        runtime.Step(0.0);
    }
}
BENCHMARK(FrameLoop_Resume10000);

// Bare coroutines with no scheduler: a vector of handles resumed in turn.
struct Bare {
    struct promise_type {
        Bare get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() {}
    };
    std::coroutine_handle<promise_type> handle;
};

Bare BareForever() {
    for (;;) {
        co_await std::suspend_always{};
    }
}

void FrameLoop_Resume10000_Reference(benchmark::State& state) {
    std::vector<std::coroutine_handle<Bare::promise_type>> handles;
    for (int i = 0; i < 10000; ++i) {
        handles.push_back(BareForever().handle);
    }
    for (auto _ : state) {
        for (auto handle : handles) {
            handle.resume();
        }
    }
    for (auto handle : handles) {
        handle.destroy();
    }
}
BENCHMARK(FrameLoop_Resume10000_Reference);

}  // namespace
