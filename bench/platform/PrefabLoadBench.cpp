#include <string>
#include <vector>

#include "platform/log/ScopedLogCapture.h"
#include "platform/reflect/Reflect.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scenefile/SceneFileReader.h"
#include "platform/scenefile/SceneFileSources.h"

#include <benchmark/benchmark.h>

namespace PrefabLoadBenchFixtures {
// A square of a board as a prefab describes it: a few values, a colour and references to its
// neighbour and its markers.
class Tile : public Engine::Behaviour {
public:
    int index = 0;
    int price = 0;
    std::string title;
    Engine::Vector3 offset;
    Engine::Ref<Tile> next;
    std::vector<Engine::Ref<Engine::SceneObject>> markers;

private:
    BOOST_DESCRIBE_CLASS(Tile, (Engine::Behaviour), (index, price, title, offset, next, markers), (), ())
};
}  // namespace PrefabLoadBenchFixtures

ENGINE_REFLECT(PrefabLoadBenchFixtures::Tile);

namespace {

using namespace Engine;

constexpr int kTiles = 60;
constexpr int kMarkersPerTile = 4;  // 1 root + 60 tiles × (1 + 4) = 301 objects

// The text of a 300-object board prefab, as the content tools write it.
std::string BoardPrefab() {
    std::string children;
    for (int i = 0; i < kTiles; ++i) {
        const std::string name = "Tile" + std::to_string(i);
        std::string markers;
        std::string markerRefs;
        for (int k = 0; k < kMarkersPerTile; ++k) {
            const std::string marker = "Marker" + std::to_string(k);
            markers += std::string(k ? ", " : "") + R"({"name": ")" + marker +
                       R"(", "transform": {"position": [0, 0.5, 0]}})";
            markerRefs += std::string(k ? ", " : "") + R"({"ref": ")" + name + "/" + marker + R"("})";
        }
        const std::string next = "Tile" + std::to_string((i + 1) % kTiles);
        children += std::string(i ? ",\n" : "") + R"({"name": ")" + name +
                    R"(", "transform": {"position": [)" + std::to_string(i) +
                    R"(, 0, 0], "euler": [0, 90, 0]},
            "components": [{"type": "PrefabLoadBenchFixtures::Tile", "fields": {
              "index": )" +
                    std::to_string(i) +
                    R"(, "price": 1200, "title": "Square", "offset": [0.25, 0, -0.25],
              "next": {"ref": ")" +
                    next + R"(:Tile"}, "markers": [)" + markerRefs + R"(]}}],
            "children": [)" +
                    markers + "]}";
    }
    return R"({"format": "pennyroad-prefab", "version": 1, "root": {"name": "Board", "active": false, "children": [)" +
           children + "]}}";
}

// Parse the file and build the whole tree, references resolved, in the asset scene.
void Prefab_Load300(benchmark::State& state) {
    ScopedLogCapture quiet;
    Runtime runtime;
    const std::string text = BoardPrefab();
    SceneFileReader reader{SceneFileSources{}};
    for (auto _ : state) {
        SceneObject* board = reader.ReadPrefabText(text, "Board.prefab", runtime.assetScene());
        if (!board) {
            state.SkipWithError(reader.error().c_str());
            break;
        }
        benchmark::DoNotOptimize(board);
        Object::DestroyImmediate(board);
    }
}
BENCHMARK(Prefab_Load300)->Unit(benchmark::kMicrosecond);

// The same tree copied from a loaded template: what every later instance of a prefab costs.
void Prefab_Load300_Reference(benchmark::State& state) {
    ScopedLogCapture quiet;
    Runtime runtime;
    SceneFileReader reader{SceneFileSources{}};
    SceneObject* board = reader.ReadPrefabText(BoardPrefab(), "Board.prefab", runtime.assetScene());
    if (!board) {
        state.SkipWithError(reader.error().c_str());
        return;
    }
    for (auto _ : state) {
        SceneObject* copy = Instantiate(*board);
        benchmark::DoNotOptimize(copy);
        Object::DestroyImmediate(copy);
    }
}
BENCHMARK(Prefab_Load300_Reference)->Unit(benchmark::kMicrosecond);

}  // namespace
