#pragma once

#include <string>
#include <vector>

#include "framework/shell/KScene.h"
#include "framework/shell/KSceneManager.h"
#include "game/board/FbBoardGame.h"
#include "game/board/FbBoardNode.h"
#include "game/board/FbPlayer.h"
#include "game/core/FbNetDataCenter.h"
#include "game/core/eBoardGameState.h"
#include "game/scenes/FbRoot.h"
#include "game/scenes/FbScene_BoardGame.h"
#include "game/screens/FbClickBinding.h"
#include "game/screens/FbWindow_BoardGame.h"
#include "game/screens/FbWindow_Chance.h"
#include "game/screens/FbWindow_Event.h"
#include "game/screens/FbWindow_Quiz.h"
#include "game/screens/FbWindow_RealEstate.h"
#include "game/screens/FbWindow_Vacation.h"
#include "platform/host/HeadlessHost.h"
#include "platform/input/Input.h"
#include "platform/input/Screen.h"
#include "platform/input/ScriptedInput.h"
#include "platform/log/ScopedLogCapture.h"
#include "platform/math/Random.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "tests/support/ScreenTap.h"
#include "tests/support/ShippedResources.h"

#include <gtest/gtest.h>

namespace Oskel::Pennyroad::Testing {

/// The shipped game on a headless 1280 × 720 screen, with a match of a stage started from the
/// lobby the way the stage pick starts it. `Freeze()` stops the turn loop so a test can put pawns
/// where it wants and play a square's action itself; the pupil's choices are then made by tapping
/// the real buttons through scripted pointer input.
class MatchTestScene : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Testing::UseShippedResources();
        Engine::Resources::InstallSceneProvider(runtime);
        Engine::Screen::SetResolution(1280, 720);
        Engine::Input::AddSource(script);
        ASSERT_TRUE(runtime.LoadScene("Main"));
        host.RunFrames(1);
    }
    void TearDown() override { Engine::Input::RemoveSource(script); }

    /// Enters the board game scene with `stage`; true once its match runs its turn loop.
    bool StartMatch(int stage = 1, std::uint32_t seed = 7) {
        Engine::Random::InitState(seed);
        FbNetDataCenter::Stage = stage;
        KSceneManager::Instance()->ChangeScene<FbScene_BoardGame>().FireAndForget("test");
        return host.RunUntil(
            [this] { return Game() && Game()->GameState() == eBoardGameState::IngameProcess; }, 30);
    }
    /// Stops the turn loop: nothing moves unless the test moves it.
    void Freeze() { Game()->StopAllCoroutines(); }

    FbScene_BoardGame* Scene() const { return FbRoot::Instance()->Scene_BoardGame(); }
    FbBoardGame* Game() const { return Scene() ? Scene()->CurrentBoardGame() : nullptr; }
    FbPlayer* Pupil() const { return Game()->MyPlayer(); }
    FbPlayer* Cpu(int k) const { return Game()->Players()[static_cast<std::size_t>(k)]; }
    template <class T>
    T* Node(int index) const {
        return dynamic_cast<T*>(Game()->GetNode(index));
    }

    /// The match's turn passes to `player`.
    void MakeCurrent(FbPlayer* player) {
        for (int guard = 0; Game()->CurrentPlayer() != player && guard < 8; ++guard) {
            Game()->NextUser();
        }
        ASSERT_EQ(Game()->CurrentPlayer(), player);
    }
    /// Jumps `player` onto square `index` (no salary, no square action).
    void MoveTo(FbPlayer* player, int index) {
        player->StartCoroutine(player->JumpToNode(index, false));
        ASSERT_TRUE(host.RunUntil([&] { return player->CurrentNodeIndex() == index; }, 200));
        host.RunFrames(1);
    }

    /// `player` buys estate `index` and builds `buildings` on it, as a computer pawn does.
    void Own(FbPlayer* player, int index, int buildings) {
        FbBoardNode* estate = Game()->GetNode(index);
        const bool mine = player->IsMyPlayer();
        player->SetIsMyPlayer(false);  // decides at once, without windows
        MakeCurrent(player);
        MoveTo(player, index);
        player->_money = 10 * 1000 * 1000;
        for (int k = 0; k <= buildings; ++k) {
            estate->PlayAction(player);
        }
        player->SetIsMyPlayer(mine);
        ASSERT_EQ(estate->Owner(), player);
        ASSERT_EQ(estate->BuildingCount(), buildings);
    }

    /// A tap on the object's centre, run to completion.
    void Tap(const Engine::SceneObject* object) {
        ASSERT_NE(object, nullptr);
        ASSERT_TRUE(object->activeInHierarchy()) << object->name();
        Engine::Testing::TapAndRun(script, host, Engine::Testing::ScreenCentreOf(*object));
    }
    /// The shown, wired button under `root` that runs `method`, or null.
    static Engine::SceneObject* Button(const Engine::SceneObject* root, const std::string& method) {
        if (!root) {
            return nullptr;
        }
        for (FbClickBinding* binding : root->GetComponentsInChildren<FbClickBinding>()) {
            if (binding->Method == method) {
                return binding->sceneObject();
            }
        }
        return nullptr;
    }
    /// Taps the button under `root` wired to `method`.
    void TapButton(const Engine::SceneObject* root, const std::string& method) {
        Engine::SceneObject* button = Button(root, method);
        ASSERT_NE(button, nullptr) << method;
        Tap(button);
    }

    std::vector<std::string> Errors() const { return log.Sink().Texts(Engine::LogLevel::Error); }

    Engine::ScopedLogCapture log;
    Engine::Runtime runtime;
    Engine::HeadlessHost host{runtime, 1.0 / 30.0};
    Engine::ScriptedInput script;
};

}  // namespace Oskel::Pennyroad::Testing
