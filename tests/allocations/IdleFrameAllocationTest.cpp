// Heap allocations of the runtime's own phases in a frame where nothing changes. This program
// replaces operator new to count them, which is why it is a program of its own: the other tests
// keep the allocator (and the sanitizers' checks of it) as it is.

#include <cstdint>

#include "platform/log/ScopedLogCapture.h"
#include "platform/routines/Routine.h"
#include "platform/routines/WaitForSeconds.h"
#include "platform/routines/WaitUntil.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Object.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneObject.h"
#include "platform/tasks/SynchronizationContext.h"
#include "platform/tweens/TweenManager.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

/// Takes part in every per-frame pass and keeps routines waiting in each way a frame checks.
class Busy : public Behaviour {
public:
    int updates = 0;
    bool released = false;

    Routine WaitLong() { co_await WaitForSeconds{1000.0f}; }
    Routine WaitForRelease() {
        co_await WaitUntil([this] { return released; });
    }
    Routine EveryFrame() {
        while (true) {
            co_await NextFrame{};
        }
    }

protected:
    void FixedUpdate() override {}
    void Update() override { ++updates; }
    void LateUpdate() override {}
};

/// Counts what the frames allocate, from the first to the last, on this thread only.
std::uint64_t AllocationsOver(Runtime& runtime, int frames) {
    Testing::AllocationCounter::Start();
    for (int i = 0; i < frames; ++i) {
        runtime.Step(0.02);
    }
    return Testing::AllocationCounter::Stop();
}

TEST(IdleFrameAllocationTest, TheRuntimesOwnPhasesAllocateNothingInAFrameWhereNothingChanges) {
    ScopedLogCapture quiet;
    Runtime runtime;
    runtime.Service<TweenManager>();  // the tween phase, with nothing to play
    int inputRuns = 0;
    int renderRuns = 0;
    runtime.AddSystem(FramePhase::Input, [&] { ++inputRuns; });
    runtime.AddSystem(FramePhase::Render, [&] { ++renderRuns; });
    SceneObject* root = SceneObject::Create("Root");
    Busy* busy = nullptr;
    for (int i = 0; i < 8; ++i) {
        busy = SceneObject::Create("Busy", root->transform())->AddComponent<Busy>();
        busy->StartCoroutine(busy->WaitLong());
        busy->StartCoroutine(busy->WaitForRelease());
        busy->StartCoroutine(busy->EveryFrame());
    }
    // A destruction that is due much later is looked at every frame.
    Object::Destroy(SceneObject::Create("Doomed"), 1000.0f);
    AllocationsOver(runtime, 3);  // starts and first resumes happen here

    const std::uint64_t counted = AllocationsOver(runtime, 100);

    EXPECT_EQ(counted, 0u);
    EXPECT_EQ(busy->updates, 103) << "the frames really ran";
    EXPECT_EQ(inputRuns, 103);
    EXPECT_EQ(renderRuns, 103);
    EXPECT_EQ(runtime.routineCount(), 24u);
}

TEST(IdleFrameAllocationTest, TheCounterSeesWhatAFrameAllocates) {
    // The measurement itself: one object made in each of ten frames is ten allocations at least.
    ScopedLogCapture quiet;
    Runtime runtime;
    runtime.Step(0.02);
    runtime.AddSystem(FramePhase::Input, [] { SceneObject::Create("Made"); });
    EXPECT_GE(AllocationsOver(runtime, 10), 10u);
}

}  // namespace
}  // namespace Engine
