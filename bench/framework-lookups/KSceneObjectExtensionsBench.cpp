// The cached component lookups against the engine's own lookups they save: a hit on the parent
// lookup from the leaf of a 10-deep chain whose root holds the component, and a hit on the
// object's own lookup where the component is the last of 8. A hit allocates nothing.
#include <cstdint>
#include <vector>

#include "framework/util/KSceneObjectExtensions.h"
#include "platform/log/ScopedLogCapture.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "tests/support/AllocationCounter.h"

#include <benchmark/benchmark.h>

namespace {

using namespace Oskel;
using Engine::SceneObject;

class Wanted : public Engine::Behaviour {};
class FillerA : public Engine::Behaviour {};
class FillerB : public Engine::Behaviour {};
class FillerC : public Engine::Component {};

/// A leaf 10 objects below the root that holds the one Wanted, with a few other components on
/// the way so the engine's walk has something to look past.
struct Chain {
    Engine::ScopedLogCapture quiet;
    Engine::Runtime runtime;
    SceneObject* leaf = nullptr;
    Chain() {
        SceneObject* object = SceneObject::Create("Root");
        object->AddComponent<Wanted>();
        for (int depth = 1; depth < 10; ++depth) {
            object = SceneObject::Create("Link", object->transform());
            object->AddComponent<FillerA>();
            object->AddComponent<FillerB>();
        }
        leaf = object;
    }
};

/// An object with 8 components, the wanted one last.
struct Crowded {
    Engine::ScopedLogCapture quiet;
    Engine::Runtime runtime;
    SceneObject* object = SceneObject::Create("Crowded");
    Crowded() {
        for (int i = 0; i < 7; ++i) {
            if (i % 3 == 0) {
                object->AddComponent<FillerA>();
            } else if (i % 3 == 1) {
                object->AddComponent<FillerB>();
            } else {
                object->AddComponent<FillerC>();
            }
        }
        object->AddComponent<Wanted>();
    }
};

void ReportAllocations(benchmark::State& state, std::uint64_t allocations) {
    state.counters["allocs_per_hit"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

void Cache_ParentComponentHit(benchmark::State& state) {
    Chain chain;
    benchmark::DoNotOptimize(KSceneObjectExtensions::GetCachedParentComponent<Wanted>(chain.leaf));
    Testing::AllocationCounter::Start();
    for (auto _ : state) {
        benchmark::DoNotOptimize(KSceneObjectExtensions::GetCachedParentComponent<Wanted>(chain.leaf));
    }
    ReportAllocations(state, Testing::AllocationCounter::Stop());
}
BENCHMARK(Cache_ParentComponentHit);

void Cache_ParentComponentHit_Reference(benchmark::State& state) {
    Chain chain;
    for (auto _ : state) {
        benchmark::DoNotOptimize(chain.leaf->GetComponentInParent<Wanted>());
    }
    ReportAllocations(state, 0);
}
BENCHMARK(Cache_ParentComponentHit_Reference);

void Cache_ComponentHit(benchmark::State& state) {
    Crowded crowded;
    benchmark::DoNotOptimize(KSceneObjectExtensions::GetCachedComponent<Wanted>(crowded.object));
    Testing::AllocationCounter::Start();
    for (auto _ : state) {
        benchmark::DoNotOptimize(KSceneObjectExtensions::GetCachedComponent<Wanted>(crowded.object));
    }
    ReportAllocations(state, Testing::AllocationCounter::Stop());
}
BENCHMARK(Cache_ComponentHit);

void Cache_ComponentHit_Reference(benchmark::State& state) {
    Crowded crowded;
    for (auto _ : state) {
        benchmark::DoNotOptimize(crowded.object->GetComponent<Wanted>());
    }
    ReportAllocations(state, 0);
}
BENCHMARK(Cache_ComponentHit_Reference);

}  // namespace
