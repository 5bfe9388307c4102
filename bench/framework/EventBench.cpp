// The event bus against the plainest callback there is: one send of a named event with one int
// argument to one registered handler, and the same handler called through a std::function.
#include <functional>
#include <string_view>

#include "framework/events/KEventHandler.h"
#include "tests/support/AllocationCounter.h"

#include <benchmark/benchmark.h>

namespace {

using namespace Oskel;

int total = 0;

void Event_Send(benchmark::State& state) {
    constexpr std::string_view kName = "OnTouchDown";
    KEventHandler::RegisterEvent<int>(kName, [](int value) { total += value; });
    int value = 0;
    Testing::AllocationCounter::Start();
    for (auto _ : state) {
        KEventHandler::ExecuteEvent(kName, ++value);
    }
    const std::uint64_t allocations = Testing::AllocationCounter::Stop();
    state.counters["allocs_per_send"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    benchmark::DoNotOptimize(total);
    KEventHandler::UnregisterEvent(kName);
}
BENCHMARK(Event_Send);

void Event_Send_Reference(benchmark::State& state) {
    std::function<void(int)> handler = [](int value) { total += value; };
    benchmark::DoNotOptimize(handler);
    int value = 0;
    for (auto _ : state) {
        handler(++value);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(total);
}
BENCHMARK(Event_Send_Reference);

}  // namespace
