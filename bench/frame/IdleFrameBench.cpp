// Heap allocations of a frame in which nothing changes: the board scene with its 40-widget
// heads-up window, a whole frame of the offscreen window host. Every operator new of the main
// thread during the measured frames is counted (the GL driver's own C allocations are not), split
// by where in the frame it happened:
//   allocs_input   the window's event pump and the Input phase: input state, UI layout, the
//                  event system
//   allocs_update  the rest of the runtime's step: hooks, routines, tweens, posted work,
//                  destruction, the Render-phase systems (audio)
//   allocs_render  the GL renderer's frame (cameras, scene passes, the UI's draw list and
//                  batches) and the buffer swap
// and allocs_per_frame, their sum.

#include <cstdint>
#include <memory>

#include <epoxy/gl.h>

#include "bench/platform/BoardScene.h"
#include "bench/platform/OffscreenHost.h"
#include "platform/log/ScopedLogCapture.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneQueries.h"
#include "platform/window/WindowHost.h"
#include "tests/support/AllocationCounter.h"

#include <benchmark/benchmark.h>

namespace {

using namespace Engine;

void Frame_IdleBoardAllocations(benchmark::State& state) {
    ScopedLogCapture quiet;
    Runtime runtime;
    auto host = BenchScenes::OpenOffscreenHost(runtime, state);
    if (!host) {
        return;
    }
    BenchScenes::BoardScene scene;
    // Nothing moves: the particles and the pawns' jump would change the frame on purpose.
    for (auto* particles : FindObjectsOfType<ParticleSystem>()) {
        particles->SetEnabled(false);
    }
    for (auto* animator : FindObjectsOfType<Animator>()) {
        animator->SetEnabled(false);
    }
    host->RunFrames(3);  // uploads, glyphs, layouts and scratch buffers are made here

    std::uint64_t mark = 0;
    std::uint64_t input = 0;
    std::uint64_t update = 0;
    std::uint64_t render = 0;
    auto take = [&](std::uint64_t& into) {
        const std::uint64_t now = Testing::AllocationCounter::Count();
        into += now - mark;
        mark = now;
    };
    // Systems run in the order they were added within their phase, so these run after the
    // engine's own of the phase.
    const auto inputMark = runtime.AddSystem(FramePhase::Input, [&] { take(input); });
    const auto renderMark = runtime.AddSystem(FramePhase::Render, [&] { take(update); });
    glFinish();
    for (auto _ : state) {
        Testing::AllocationCounter::Start();
        mark = 0;
        host->RunFrame();
        take(render);
        Testing::AllocationCounter::Stop();
        glFinish();
    }
    runtime.RemoveSystem(inputMark);
    runtime.RemoveSystem(renderMark);
    const auto perFrame = [](std::uint64_t count) {
        return benchmark::Counter(static_cast<double>(count), benchmark::Counter::kAvgIterations);
    };
    state.counters["allocs_per_frame"] = perFrame(input + update + render);
    state.counters["allocs_input"] = perFrame(input);
    state.counters["allocs_update"] = perFrame(update);
    state.counters["allocs_render"] = perFrame(render);
}
BENCHMARK(Frame_IdleBoardAllocations)->Unit(benchmark::kMillisecond);

}  // namespace
