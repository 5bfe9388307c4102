#include "bench/platform/BoardScene.h"
#include "bench/platform/OffscreenHost.h"
#include "platform/gl/GlRenderer.h"
#include "platform/log/ScopedLogCapture.h"
#include "platform/scene/Runtime.h"
#include "platform/window/WindowHost.h"

#include <benchmark/benchmark.h>

namespace {

using namespace Engine;
using BenchScenes::BoardScene;

// One frame of the board at 1280 × 720 on the machine's GL, waited on until the GPU is done.
void Render_BoardFrame(benchmark::State& state) {
    ScopedLogCapture quiet;
    Runtime runtime;
    auto host = BenchScenes::OpenOffscreenHost(runtime, state);
    if (!host) {
        return;
    }
    BoardScene scene;
    host->RunFrames(3);  // uploads, glyphs and layouts happen here, not in the measured frames
    BenchScenes::MeasureFrames(*host, state);
}
BENCHMARK(Render_BoardFrame)->Unit(benchmark::kMillisecond);

void Render_BoardFrame_Reference(benchmark::State& state) {
    BenchScenes::SpendFrameBudget(state);
}
BENCHMARK(Render_BoardFrame_Reference)->Unit(benchmark::kMillisecond);

}  // namespace
