// A whole 30-turn match of stage 1, headless at --fast timing (0.1 s of game time a frame), the
// pupil played by the built-in autoplayer: wall time against the match's own game time. The
// reference spins for the game time divided by 2,000, so a ratio at or under 1.0 means the match
// runs at least 2,000 times faster than real time.
#include <chrono>
#include <cstdlib>

#include "game/autoplay/FbAutoPlayer.h"
#include "game/board/FbBoardGame.h"
#include "platform/core/Time.h"
#include "platform/host/HeadlessHost.h"
#include "platform/log/ScopedLogCapture.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Runtime.h"
#include "tests/support/ShippedResources.h"

#include <benchmark/benchmark.h>

namespace {

constexpr double kFastStep = 0.1;
constexpr double kSpeedTarget = 2000.0;

// Game seconds of the last measured match, for the reference.
double g_gameSeconds = 0;

void Match_HeadlessFast(benchmark::State& state) {
    Engine::ScopedLogCapture quiet;
    Engine::Testing::UseShippedResources();
    std::uint32_t seed = 1;
    for (auto _ : state) {
        Engine::Runtime runtime;
        Engine::Resources::InstallSceneProvider(runtime);
        if (!runtime.LoadScene("Main")) {
            state.SkipWithError("the game's scene did not load");
            return;
        }
        bool ended = false;
        Oskel::Pennyroad::FbAutoPlayer::Install(
            seed++, 1, [&ended](const Oskel::Pennyroad::FbBoardGame&) { ended = true; });
        Engine::HeadlessHost host(runtime, kFastStep);
        host.RunFrames(1);
        const double gameStart = Engine::Time::time();
        const auto start = std::chrono::steady_clock::now();
        if (!host.RunUntil([&ended] { return ended; }, 200000)) {
            state.SkipWithError("the match did not end");
            return;
        }
        const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
        g_gameSeconds = Engine::Time::time() - gameStart;
        state.SetIterationTime(wall.count());
        state.counters["game_s"] = g_gameSeconds;
        state.counters["speed_x"] = g_gameSeconds / wall.count();
    }
}
BENCHMARK(Match_HeadlessFast)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void Match_HeadlessFast_Reference(benchmark::State& state) {
    const double seconds = (g_gameSeconds > 0 ? g_gameSeconds : 1000.0) / kSpeedTarget;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const auto until = start + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}
BENCHMARK(Match_HeadlessFast_Reference)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
