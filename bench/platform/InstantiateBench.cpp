/*
 * Times copying a 200-object tree with Instantiate and destroying the copy, where squares refer to
 * each other and to their markers. The template is built once before the timed loop, so an
 * iteration pays for the copy and its destruction alone.
 */
#include <vector>

#include "platform/log/ScopedLogCapture.h"
#include "platform/reflect/Reflect.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

#include <benchmark/benchmark.h>

namespace InstantiateBenchFixtures {
// A square of a board: a few values and references to its neighbours, as the game's are.
class Square : public Engine::Behaviour {
public:
    int index = 0;
    int price = 0;
    Engine::Ref<Square> next;
    std::vector<Engine::Ref<Engine::SceneObject>> markers;

private:
    // Boost.Describe exposes just the members listed here, so a new field has to be added to the
    // list to be described.
    BOOST_DESCRIBE_CLASS(Square, (Engine::Behaviour), (index, price, next, markers), (), ())
};
}  // namespace InstantiateBenchFixtures

ENGINE_REFLECT(InstantiateBenchFixtures::Square);

namespace {

using namespace Engine;
using InstantiateBenchFixtures::Square;

// A 200-object board template: a root, 40 squares, each with four children.
void Instantiate_Board200(benchmark::State& state) {
    ScopedLogCapture quiet;
    Runtime runtime;
    SceneObject* board = SceneObject::Create("Board");
    board->SetActive(false);
    std::vector<Square*> squares;
    int objects = 1;
    for (int i = 0; i < 40; ++i) {
        SceneObject* node = SceneObject::Create("Node", board->transform());
        Square* square = node->AddComponent<Square>();
        square->index = i;
        squares.push_back(square);
        ++objects;
        // The limit counts the root and the squares too: 39 full squares bring objects to 196, the
        // last square makes 197, and so it gets three markers.
        for (int k = 0; k < 4 && objects < 200; ++k, ++objects) {
            square->markers.emplace_back(SceneObject::Create("Marker", node->transform()));
        }
    }
    // A second pass, since a square's successor does not exist while the square is built. Square
    // 39 wraps to (39 + 1) % 40 = 0.
    for (std::size_t i = 0; i < squares.size(); ++i) {
        squares[i]->next = squares[(i + 1) % squares.size()];
    }
    for (auto _ : state) {
        SceneObject* copy = Instantiate(*board);
        benchmark::DoNotOptimize(copy);
        Object::DestroyImmediate(copy);
    }
    benchmark::DoNotOptimize(objects);
}
BENCHMARK(Instantiate_Board200)->Unit(benchmark::kMicrosecond);

}  // namespace
