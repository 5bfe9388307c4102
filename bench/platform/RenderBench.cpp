#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <epoxy/gl.h>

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

// A frame's budget at 60 frames per second.
constexpr auto kBudget = std::chrono::microseconds(16667);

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
    // The measured scene can be looked at: PENNYROAD_BENCH_PICTURE=board.png writes it.
    if (const char* picture = std::getenv("PENNYROAD_BENCH_PICTURE"); picture && *picture) {
        std::string error;
        host->SaveScreenshot(picture, error);
    }
    glFinish();
    for (auto _ : state) {
        host->RunFrame();
        glFinish();
    }
}
BENCHMARK(Render_BoardFrame)->Unit(benchmark::kMillisecond);

// The budget itself: 16.7 ms of waiting, so the ratio reads as the share of a 60 Hz frame.
void Render_BoardFrame_Reference(benchmark::State& state) {
    for (auto _ : state) {
        const auto until = std::chrono::steady_clock::now() + kBudget;
        while (std::chrono::steady_clock::now() < until) {
        }
    }
}
BENCHMARK(Render_BoardFrame_Reference)->Unit(benchmark::kMillisecond);

}  // namespace
