#pragma once

#include <exception>
#include <memory>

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

}  // namespace BenchScenes
