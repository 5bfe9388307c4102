// The small effects of the board: the spinner, the mark effect and the board's ambient light.
#include "game/board/effects/FbAmbientLight.h"
#include "game/board/effects/ParticleRandMark.h"
#include "game/board/effects/Rotate.h"
#include "platform/host/HeadlessHost.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

#include <gtest/gtest.h>

namespace Oskel::Pennyroad {
namespace {

TEST(SmallEffectsTest, TheSpinnerTurnsAHundredDegreesASecondFromItsStartAngles) {
    Engine::Runtime runtime;
    // A fixed step of 0.05 s makes the angle depend on the number of frames alone.
    Engine::HeadlessHost host(runtime, 0.05);
    Engine::SceneObject* object = Engine::SceneObject::Create("Coin");
    object->transform()->SetEulerAngles(Engine::Vector3(30, 10, 0));
    object->AddComponent<Rotate>();
    host.RunFrames(1);  // starts: records (30, 10, 0)
    host.RunFrames(10);
    const Engine::Vector3 euler = object->transform()->eulerAngles();
    // The tilt about x must survive the spin, which changes y only.
    EXPECT_NEAR(euler.x, 30, 0.01f);
    // The start frame turns too: 11 frames of 0.05 s.
    EXPECT_NEAR(euler.y, 10 + 100 * 0.05f * 11, 0.05f);
}

TEST(SmallEffectsTest, TheMarkStretchesItsFirstChildSideways) {
    Engine::Runtime runtime;
    Engine::SceneObject* object = Engine::SceneObject::Create("Mark");
    // Creation order matters: "First" has to be the child that Rot stretches, and "Second" is
    // there to show that its siblings keep their scale.
    Engine::SceneObject* first = Engine::SceneObject::Create("First", object->transform());
    Engine::SceneObject* second = Engine::SceneObject::Create("Second", object->transform());
    auto* mark = object->AddComponent<ParticleRandMark>();
    // Rot is called directly and no host runs, so the result cannot depend on frames.
    mark->Rot();
    EXPECT_EQ(first->transform()->localScale(), Engine::Vector3(1.5f, 1, 1));
    EXPECT_EQ(second->transform()->localScale(), Engine::Vector3(1, 1, 1));
    // Without children it does nothing.
    Engine::SceneObject::Create("Bare")->AddComponent<ParticleRandMark>()->Rot();
}

// The board's light holds while its object is active and the light before it comes back after,
// also when the board is destroyed, in whatever order boards come and go.
TEST(SmallEffectsTest, TheBoardsAmbientLightHoldsWhileItIsActiveAndIsGivenBack) {
    Engine::Runtime runtime;
    const Engine::Color before(0.1f, 0.2f, 0.3f, 1);
    Engine::RenderSettings::SetAmbientLight(before);
    Engine::SceneObject* board = Engine::SceneObject::Create("Board");
    auto* light = board->AddComponent<FbAmbientLight>();
    light->SetEnabled(false);
    light->color = Engine::Color(0.5f, 0.5f, 0.5f, 1);
    light->SetEnabled(true);
    EXPECT_EQ(Engine::RenderSettings::ambientLight(), light->color);
    board->SetActive(false);
    EXPECT_EQ(Engine::RenderSettings::ambientLight(), before);
    board->SetActive(true);
    EXPECT_EQ(Engine::RenderSettings::ambientLight(), light->color);
    // A new board that wakes before the old one goes keeps its light when the old one goes.
    Engine::SceneObject* next = Engine::SceneObject::Create("Next board");
    auto* nextLight = next->AddComponent<FbAmbientLight>();
    nextLight->SetEnabled(false);
    nextLight->color = Engine::Color(0.4f, 0.6f, 0.4f, 1);
    nextLight->SetEnabled(true);
    Engine::Object::DestroyImmediate(board);
    EXPECT_EQ(Engine::RenderSettings::ambientLight(), nextLight->color);
    Engine::Object::DestroyImmediate(next);
    EXPECT_EQ(Engine::RenderSettings::ambientLight(), before);
}

}  // namespace
}  // namespace Oskel::Pennyroad
