#include <cstdio>
#include <string>

#include "platform/text/Format.h"

#include <benchmark/benchmark.h>

namespace {

// The head-up timer's text: whole minutes, then seconds with two digits. The values change every
// iteration so neither side can fold the work away.
void Format_TimerText(benchmark::State& state) {
    int tick = 0;
    for (auto _ : state) {
        const int minutes = tick / 60 % 100;
        const int seconds = tick % 60;
        std::string text = Engine::Format("{0:0}:{1:00}", minutes, seconds);
        benchmark::DoNotOptimize(text);
        ++tick;
    }
}
BENCHMARK(Format_TimerText);

// The same text through snprintf, ending in a std::string as the formatter's result does.
void Format_TimerText_Reference(benchmark::State& state) {
    int tick = 0;
    for (auto _ : state) {
        const int minutes = tick / 60 % 100;
        const int seconds = tick % 60;
        char buffer[32];
        const int length = std::snprintf(buffer, sizeof(buffer), "%d:%02d", minutes, seconds);
        std::string text(buffer, static_cast<std::size_t>(length));
        benchmark::DoNotOptimize(text);
        ++tick;
    }
}
BENCHMARK(Format_TimerText_Reference);

}  // namespace
