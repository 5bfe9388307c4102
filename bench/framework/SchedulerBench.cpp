// One frame of the scheduler with 10,000 repeating events (intervals spread over half a second
// to a second, so a few hundred of them call in each 60 Hz frame). The frame around the pass has
// no other behaviour, so the figure is the pass; it must stay within a millisecond.
#include <cstdint>

#include "framework/events/KScheduler.h"
#include "platform/log/ScopedLogCapture.h"
#include "platform/scene/Runtime.h"

#include <benchmark/benchmark.h>

namespace {

using namespace Oskel;

std::uint64_t calls = 0;

void Scheduler_Pass10000(benchmark::State& state) {
    Engine::ScopedLogCapture quiet;
    Engine::Runtime runtime;
    KScheduler* scheduler = KScheduler::Instance();
    for (int i = 0; i < 10000; ++i) {
        scheduler->Repeat(0.5f + static_cast<float>(i % 100) / 200.0f, [] { ++calls; });
    }
    runtime.Step(1.0 / 60.0);  // the scheduler's first frame: its start hook
    for (auto _ : state) {
        runtime.Step(1.0 / 60.0);
    }
    benchmark::DoNotOptimize(calls);
}
BENCHMARK(Scheduler_Pass10000)->Unit(benchmark::kMicrosecond);

}  // namespace
