// One windowed frame of the real stage-1 board (the shipped game scene with the heads-up window,
// a match under way) at 1280 x 720 on the machine's GL, waited on until the GPU is done, against
// the 16.7 ms budget of a 60 Hz frame.
#include <cstdlib>
#include <memory>

#include "bench/platform/OffscreenHost.h"
#include "framework/shell/KSceneManager.h"
#include "game/core/FbNetDataCenter.h"
#include "game/scenes/FbScene_BoardGame.h"
#include "platform/log/ScopedLogCapture.h"
#include "platform/math/Random.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Runtime.h"
#include "platform/window/WindowHost.h"
#include "tests/support/ShippedResources.h"

#include <benchmark/benchmark.h>

namespace {

void Render_StageBoardFrame(benchmark::State& state) {
    Engine::ScopedLogCapture quiet;
    Engine::Testing::UseShippedResources();
    Engine::Runtime runtime;
    Engine::Resources::InstallSceneProvider(runtime);
    auto host = BenchScenes::OpenOffscreenHost(runtime, state);
    if (!host) {
        return;
    }
    if (!runtime.LoadScene("Main")) {
        state.SkipWithError("the game's scene did not load");
        return;
    }
    host->RunFrames(1);
    Engine::Random::InitState(1);
    Oskel::Pennyroad::FbNetDataCenter::Stage = 1;
    Oskel::KSceneManager::Instance()->ChangeScene<Oskel::Pennyroad::FbScene_BoardGame>().FireAndForget(
        "bench");
    // The match begins: the computer pawns wait for the pupil's roll, the dice lie on the table.
    host->RunFrames(120);
    BenchScenes::MeasureFrames(*host, state);
}
BENCHMARK(Render_StageBoardFrame)->Unit(benchmark::kMillisecond);

void Render_StageBoardFrame_Reference(benchmark::State& state) {
    BenchScenes::SpendFrameBudget(state);
}
BENCHMARK(Render_StageBoardFrame_Reference)->Unit(benchmark::kMillisecond);

}  // namespace
