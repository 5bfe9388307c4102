#pragma once

#include <chrono>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

#include <epoxy/gl.h>

#include "platform/scene/Runtime.h"
#include "platform/window/WindowHost.h"

#include <benchmark/benchmark.h>

namespace BenchScenes {

/// The offscreen window the frame benchmarks draw into: 1280 × 720, not remembered. Null (and the
/// case skipped with the reason) when no GL context can be made.
inline std::unique_ptr<Engine::WindowHost> OpenOffscreenHost(Engine::Runtime& runtime,
                                                             benchmark::State& state) {
    Engine::WindowOptions options;
    options.offscreen = true;
    options.width = 1280;
    options.height = 720;
    options.rememberSize = false;
    try {
        return std::make_unique<Engine::WindowHost>(runtime, options);
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return nullptr;
    }
}

/// Writes the frame about to be measured to PENNYROAD_BENCH_PICTURE when that is set, so the
/// measured scene can be looked at; then times `state`'s frames, each waited on until the GPU is done.
inline void MeasureFrames(Engine::WindowHost& host, benchmark::State& state) {
    if (const char* picture = std::getenv("PENNYROAD_BENCH_PICTURE"); picture && *picture) {
        std::string error;
        host.SaveScreenshot(picture, error);
    }
    glFinish();
    for (auto _ : state) {
        host.RunFrame();
        glFinish();
    }
}

/// The reference of the frame benchmarks: a 60 Hz frame's budget of waiting, so a ratio reads as
/// the share of the budget a frame takes.
inline void SpendFrameBudget(benchmark::State& state) {
    constexpr auto kBudget = std::chrono::microseconds(16667);
    for (auto _ : state) {
        const auto until = std::chrono::steady_clock::now() + kBudget;
        while (std::chrono::steady_clock::now() < until) {
        }
    }
}

}  // namespace BenchScenes
