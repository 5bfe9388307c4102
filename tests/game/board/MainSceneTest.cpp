/*
 * Loads the real Main scene headless and checks how the game's root wires its scenes together. The
 * fixture points the resources at the shipped folder, installs the scene provider and then loads
 * by name; a frame has to run before the lobby is expected as the current scene. From there the
 * tests look at the start state and at switching to the board game and back, where the scene being
 * left must be inactive.
 */
#include <cstdlib>
#include <string>

#include "framework/shell/KScene.h"
#include "framework/shell/KSceneManager.h"
#include "framework/shell/KWindowManager.h"
#include "game/board/FbBaseObject.h"
#include "game/core/FbNetDataCenter.h"
#include "game/scenes/FbRoot.h"
#include "platform/host/HeadlessHost.h"
#include "platform/log/ScopedLogCapture.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Transform.h"
#include "tests/support/ShippedResources.h"

#include <gtest/gtest.h>

namespace Oskel::Pennyroad {
namespace {

using Engine::LogLevel;

// The shipped game scene, from the source tree's resource folder.
class MainSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Testing::UseShippedResources();
        // Has to come before LoadScene, which finds Main by its name through this provider.
        Engine::Resources::InstallSceneProvider(runtime_);
        FbNetDataCenter::Stage = 7;  // whatever came before, the root sets it at start
        ASSERT_TRUE(runtime_.LoadScene("Main"));
    }

    Engine::ScopedLogCapture log_;
    Engine::Runtime runtime_;
    Engine::HeadlessHost host_{runtime_, 1.0 / 60.0};
};

TEST_F(MainSceneTest, StartsInTheLobbyWithOnlyItsSceneActive) {
    FbRoot* root = FbRoot::Instance();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(KWindowManager::GuiPath, "Assets/Data/05. Mossgarden/02. Gui/Prefabs/");
    ASSERT_NE(root->Scene_Lobby(), nullptr);
    ASSERT_NE(root->Scene_BoardGame(), nullptr);
    EXPECT_EQ(root->Manager.SceneManager.get(), KSceneManager::Instance());
    EXPECT_EQ(root->GameSetting.StartScene, "FbScene_Lobby");

    host_.RunFrames(1);
    EXPECT_EQ(KScene::Current(), root->Scene_Lobby());
    EXPECT_TRUE(root->Scene_Lobby()->sceneObject()->activeInHierarchy());
    // Looks at the object's own switch, so an inactive parent could not hide a board game scene
    // that was left on.
    EXPECT_FALSE(root->Scene_BoardGame()->sceneObject()->activeSelf());
    // The fixture put 7 here before loading, so 0 can only come from the start of the scene.
    EXPECT_EQ(FbNetDataCenter::Stage, 0);
    EXPECT_EQ(KSceneManager::Instance()->FindScene("FbScene_BoardGame"), root->Scene_BoardGame());
    EXPECT_TRUE(log_.Sink().Texts(LogLevel::Error).empty());
}

TEST_F(MainSceneTest, TheTypedChangeReachesTheBoardGameAndBack) {
    // Lets the start finish, so that the change below begins from the lobby.
    host_.RunFrames(1);
    FbRoot* root = FbRoot::Instance();
    // No frame runs between the change and the checks, so the new scene must already be current
    // when the call returns.
    EXPECT_TRUE(KSceneManager::Instance()->ChangeScene<FbScene_BoardGame>().Result());
    EXPECT_EQ(KScene::Current(), root->Scene_BoardGame());
    EXPECT_FALSE(root->Scene_Lobby()->sceneObject()->activeSelf());
    EXPECT_TRUE(KSceneManager::Instance()->ChangeScene<FbScene_Lobby>().Result());
    EXPECT_EQ(KScene::Current(), root->Scene_Lobby());
}

}  // namespace
}  // namespace Oskel::Pennyroad
