// One fixed match: stage 1 with seed 1, started as `pennyroad --headless --autoplay --seed 1
// --stage 1 --fast` starts it (0.1 s of game time a frame, the pupil played by the built-in
// autoplayer, every random choice of the match from the seed). Every repetition plays that same
// match, so its game time must come out the same each time: a repetition that differs is an error.
// The figure is the match's speed: game seconds per wall-clock second (counter speed_x), bounded
// from below in targets.txt.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/shell/KSceneManager.h"
#include "game/autoplay/FbAutoPlayer.h"
#include "game/board/FbBoardGame.h"
#include "game/core/FbNetDataCenter.h"
#include "game/scenes/FbScene_BoardGame.h"
#include "platform/core/Time.h"
#include "platform/host/HeadlessHost.h"
#include "platform/log/ScopedLogCapture.h"
#include "platform/math/Random.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Runtime.h"
#include "tests/support/ShippedResources.h"

#include <benchmark/benchmark.h>

namespace {

constexpr double kFastStep = 0.1;
constexpr std::uint32_t kSeed = 1;
constexpr int kStage = 1;

// Game seconds of the first match measured in this process; every later one must equal it.
double g_firstGameSeconds = -1;

void Match_HeadlessFast(benchmark::State& state) {
    Engine::ScopedLogCapture quiet;
    Engine::Testing::UseShippedResources();
    double gameSeconds = 0;
    double wallSeconds = 0;
    for (auto _ : state) {
        Engine::Runtime runtime;
        Engine::Resources::InstallSceneProvider(runtime);
        if (!runtime.LoadScene("Main")) {
            state.SkipWithError("the game's scene did not load");
            return;
        }
        bool ended = false;
        Oskel::Pennyroad::FbAutoPlayer::Install(
            kSeed, 0, [&ended](const Oskel::Pennyroad::FbBoardGame&) { ended = true; });
        Engine::HeadlessHost host(runtime, kFastStep);
        // As the program does: the root picks its start scene in the first frame, then the seed and
        // the stage start the match.
        host.RunFrames(1);
        Engine::Random::InitState(kSeed);
        Oskel::Pennyroad::FbNetDataCenter::Stage = kStage;
        Oskel::KSceneManager::Instance()->ChangeScene<Oskel::Pennyroad::FbScene_BoardGame>().FireAndForget(
            "Match_HeadlessFast");
        const double gameStart = Engine::Time::time();
        const auto start = std::chrono::steady_clock::now();
        if (!host.RunUntil([&ended] { return ended; }, 200000)) {
            state.SkipWithError("the match did not end");
            return;
        }
        const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
        const double game = Engine::Time::time() - gameStart;
        state.SetIterationTime(wall.count());
        if (g_firstGameSeconds < 0) {
            g_firstGameSeconds = game;
        } else if (game != g_firstGameSeconds) {
            state.SkipWithError(("the match differed between repetitions: " + std::to_string(game) +
                                 " s of game time, first " + std::to_string(g_firstGameSeconds) + " s")
                                    .c_str());
            return;
        }
        gameSeconds += game;
        wallSeconds += wall.count();
    }
    state.counters["game_s"] = g_firstGameSeconds;
    state.counters["speed_x"] = wallSeconds > 0 ? gameSeconds / wallSeconds : 0;
}
BENCHMARK(Match_HeadlessFast)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
