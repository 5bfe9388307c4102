/*
 * Plays the opening scene on a headless host at 60 steps a second and checks it at three points:
 * after loading, once the fade-in is over, and after the switch to the game's scene. The timings
 * come from the fade component's own fields, so the checks follow whatever durations the scene
 * holds.
 */
#include "framework/shell/KScene.h"
#include "game/scenes/FbRoot.h"
#include "platform/core/Time.h"
#include "platform/host/HeadlessHost.h"
#include "platform/log/ScopedLogCapture.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "school/FadeInOutManager.h"
#include "tests/support/ShippedResources.h"

#include <gtest/gtest.h>

namespace Oskel::Pennyroad {
namespace {

using Engine::LogLevel;

// The shipped opening: its picture faded in and out, then the game's scene with the lobby.
TEST(OpeningSceneTest, ShowsThePictureThenLoadsTheGameIntoTheLobby) {
    Engine::Testing::UseShippedResources();
    // Capturing starts before the runtime exists, so the error check at the end also covers
    // loading.
    Engine::ScopedLogCapture log;
    Engine::Runtime runtime;
    Engine::Resources::InstallSceneProvider(runtime);
    Engine::HeadlessHost host{runtime, 1.0 / 60.0};
    ASSERT_TRUE(runtime.LoadScene("Opening"));

    Engine::SceneObject* canvas = Engine::SceneObject::Find("OpeningCanvas");
    ASSERT_NE(canvas, nullptr);
    auto* fade = canvas->GetComponent<FadeInOutManager>();
    ASSERT_NE(fade, nullptr);
    // Held as a Ref because it is tested again after the scene change, when it must read as false;
    // the raw pointers are not used that late.
    const Engine::Ref<Engine::CanvasGroup> group = fade->canvasGroup;
    ASSERT_TRUE(group);
    EXPECT_EQ(group->alpha, 0.0f) << "nothing shows before the fade-in begins";
    EXPECT_EQ(fade->nextSceneName, "Main");
    const Engine::SceneObject* picture = Engine::SceneObject::Find("OpeningCanvas/Picture");
    ASSERT_NE(picture, nullptr);
    const auto* image = picture->GetComponent<Engine::Image>();
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(image->sprite) << "the opening picture is in the resource folder";
    // Fade in, hold, fade out. Computed now, while the fade component still exists.
    const float total = 2.0f * fade->duration + fade->showImageTIme;

    // Fully shown once the fade-in is over, and the game's scene not before the whole opening.
    host.RunFor(fade->duration + 0.1);
    ASSERT_TRUE(group);
    EXPECT_EQ(group->alpha, 1.0f);
    EXPECT_EQ(runtime.activeScene().name(), "Opening");
    // The limit is the whole opening plus 30 frames: a total of 3 s would allow 210 frames. The
    // fade-in has already run, so the time check below is the tighter bound.
    const bool reached = host.RunUntil([&runtime] { return runtime.activeScene().name() == "Main"; },
                                       static_cast<int>(60 * total) + 30);
    ASSERT_TRUE(reached);
    EXPECT_NEAR(Engine::Time::time(), total, 0.1);
    EXPECT_FALSE(group) << "the opening went with its scene";

    host.RunFrames(1);
    FbRoot* root = FbRoot::Instance();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(KScene::Current(), root->Scene_Lobby());
    EXPECT_TRUE(log.Sink().Texts(LogLevel::Error).empty())
        << ::testing::PrintToString(log.Sink().Texts(LogLevel::Error));
}

}  // namespace
}  // namespace Oskel::Pennyroad
