#include "platform/log/ScopedLogCapture.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "platform/tweens/TweenManager.h"
#include "platform/tweens/Tweens.h"

#include <benchmark/benchmark.h>

namespace {

using namespace Engine;

// One frame's tween update over 10,000 move tweens on separate root objects (yo-yo forever, so
// none ends during the run). The budget is 1 ms a frame.
void Tweens_Update10000(benchmark::State& state) {
    ScopedLogCapture quiet;
    Runtime runtime;
    for (int i = 0; i < 10000; ++i) {
        Transform* t = SceneObject::Create("T")->transform();
        Tweens::Move(t, Vector3(1.0f, 2.0f, static_cast<float>(i)), 1.0f).SetLoops(-1, LoopType::Yoyo);
    }
    runtime.Step(1.0 / 60.0);
    TweenManager& tweens = runtime.Service<TweenManager>();
    for (auto _ : state) {
        tweens.Update();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(Tweens_Update10000);

}  // namespace
