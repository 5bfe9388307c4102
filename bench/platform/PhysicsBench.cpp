#include <cstdint>

#include "platform/host/HeadlessHost.h"
#include "platform/math/Random.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Runtime.h"
#include "tests/support/DiceRig.h"

#include <benchmark/benchmark.h>

namespace {

// One throw of two dice on the walled board, run frame by frame (one fixed step each) until both
// have fallen asleep: the whole cost of a roll in the match.
void Physics_ThrowTwoDice(benchmark::State& state) {
    Engine::Runtime runtime;
    Engine::HeadlessHost host{runtime, 0.02};
    DiceRig::MakeBoard();
    DiceRig::Die first = DiceRig::MakeDie("Die 1", {-1, DiceRig::kThrowHeight, 0});
    DiceRig::Die second = DiceRig::MakeDie("Die 2", {1, DiceRig::kThrowHeight, 0});
    host.RunFrames(1);
    std::uint32_t seed = 1;
    for (auto _ : state) {
        Engine::Random::InitState(seed++);
        first.Reset();
        first.Throw();
        second.Reset();
        second.Throw();
        int frames = 0;
        while (frames < 1000 && !(first.body->IsSleeping() && second.body->IsSleeping())) {
            host.RunFrames(1);
            ++frames;
        }
        benchmark::DoNotOptimize(frames);
    }
}
BENCHMARK(Physics_ThrowTwoDice)->Unit(benchmark::kMicrosecond);

// One physics step of the same board once both dice rest: what an idle board costs per step.
void Physics_StepAsleep(benchmark::State& state) {
    Engine::Runtime runtime;
    Engine::HeadlessHost host{runtime, 0.02};
    DiceRig::MakeBoard();
    DiceRig::Die first = DiceRig::MakeDie("Die 1", {-1, DiceRig::kThrowHeight, 0});
    DiceRig::Die second = DiceRig::MakeDie("Die 2", {1, DiceRig::kThrowHeight, 0});
    host.RunFrames(1);
    Engine::Random::InitState(1);
    first.Reset();
    first.Throw();
    second.Reset();
    second.Throw();
    host.RunUntil([&] { return first.body->IsSleeping() && second.body->IsSleeping(); }, 1000);
    Engine::PhysicsWorld& world = runtime.Service<Engine::PhysicsWorld>();
    for (auto _ : state) {
        world.Step(0.02f);
    }
    if (!first.body->IsSleeping() || !second.body->IsSleeping()) {
        state.SkipWithError("the dice woke up");
    }
}
BENCHMARK(Physics_StepAsleep);

}  // namespace
