// The game's own dice on each stage's table: every throw comes to a fair rest (or is thrown again)
// in time, the number read is the face on top, and each face comes up about one time in six.
#include <array>
#include <cstdlib>
#include <string>

#include "game/board/FbBoardGame.h"
#include "game/board/dice/FbDice.h"
#include "game/board/dice/FbDiceManager.h"
#include "game/board/dice/FbDiceSide.h"
#include "platform/host/HeadlessHost.h"
#include "platform/log/ScopedLogCapture.h"
#include "platform/math/Random.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Mesh.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "tests/support/ShippedResources.h"

#include <gtest/gtest.h>

namespace Oskel::Pennyroad {
namespace {

constexpr int kFramesPerSecond = 50;  // one fixed step per frame

// PENNYROAD_DICE_THROWS overrides the count (the sanitizer run uses fewer).
int ThrowCount() {
    if (const char* text = std::getenv("PENNYROAD_DICE_THROWS")) {
        if (const int count = std::atoi(text); count > 0) {
            return count;
        }
    }
    return 1000;
}

class BoardDiceTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { Engine::Testing::UseShippedResources(); }
    Engine::Runtime runtime_;
    Engine::HeadlessHost host_{runtime_, 1.0 / kFramesPerSecond};
};

TEST_P(BoardDiceTest, ThrowsSettleFairlyWithTheFaceOnTopRead) {
    const int stage = GetParam();
    auto* prefab =
        Engine::Resources::Load<Engine::SceneObject>("Prefabs/Boards/Stage" + std::to_string(stage));
    ASSERT_NE(prefab, nullptr);
    Engine::SceneObject* board = Engine::Instantiate(*prefab);
    board->SetActive(true);
    FbDiceManager* dice = board->GetComponent<FbBoardGame>()->DiceManager();
    ASSERT_NE(dice, nullptr);
    ASSERT_EQ(dice->Dices().size(), 2u);
    host_.RunFrames(1);

    Engine::Random::InitState(1000u + static_cast<unsigned>(stage));
    const float timeout = dice->Dices().front()->settleTimeout;
    std::array<int, 7> faces{};
    int rethrows = 0;
    const int throws = ThrowCount();
    for (int t = 0; t < throws; ++t) {
        const int before = dice->Dices()[0]->Rethrows() + dice->Dices()[1]->Rethrows();
        dice->RollDices();
        int frames = 0;
        // A throw ends within its timeout, or is thrown again, each again within the timeout.
        const int budget = static_cast<int>((timeout + 1) * kFramesPerSecond) * 4;
        while (!dice->IsDiceFinish() && frames < budget) {
            host_.RunFrames(1);
            ++frames;
        }
        ASSERT_TRUE(dice->IsDiceFinish()) << "throw " << t << " never came to rest";
        rethrows += dice->Dices()[0]->Rethrows() + dice->Dices()[1]->Rethrows() - before;
        for (const FbDice* die : dice->Dices()) {
            const int value = die->Value();
            ASSERT_GE(value, 1);
            ASSERT_LE(value, 6);
            // The face pointing up in the die's own space is the number read.
            const Engine::Vector3 up = die->transform()->InverseTransformDirection(Engine::Vector3::up);
            ASSERT_EQ(Engine::Mesh::DieFaceValue(up), value) << "throw " << t;
            ++faces[value];
        }
    }
    const double expected = 2.0 * throws / 6.0;
    double chi2 = 0;
    for (int face = 1; face <= 6; ++face) {
        chi2 += (faces[face] - expected) * (faces[face] - expected) / expected;
    }
    // 5 degrees of freedom: 20.5 is the 0.1% tail.
    if (throws >= 600) {
        EXPECT_LT(chi2, 20.5) << "faces 1..6: " << faces[1] << " " << faces[2] << " " << faces[3] << " "
                              << faces[4] << " " << faces[5] << " " << faces[6];
    }
    // Re-throws are the exception, not the way dice settle.
    EXPECT_LT(rethrows, throws / 10);
}

INSTANTIATE_TEST_SUITE_P(Stages, BoardDiceTest, ::testing::Range(1, 7));

// A die that falls off the table, or never comes to rest, is thrown again with one warning each
// time, so the match never waits for it forever.
TEST(BoardDiceRulesTest, ADieOffTheTableOrNeverAtRestIsThrownAgain) {
    struct Case {
        const char* name;
        bool floor;
        float sleepThreshold;
        const char* warning;
    };
    const Case cases[] = {
        {"no table under it", false, 0.005f, "left the table"},
        {"never asleep", true, 0.0f, "did not settle in time"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::ScopedLogCapture log;
        Engine::Runtime runtime;
        Engine::HeadlessHost host(runtime, 0.02);
        if (c.floor) {
            Engine::SceneObject* floor = Engine::SceneObject::Create("Floor");
            floor->transform()->SetPosition(Engine::Vector3(0, -0.5f, 0));
            floor->AddComponent<Engine::BoxCollider>()->size = Engine::Vector3(40, 1, 40);
        }
        Engine::SceneObject* point = Engine::SceneObject::Create("ThrowPoint");
        point->transform()->SetPosition(Engine::Vector3(0, 3, 0));
        Engine::SceneObject* object = Engine::SceneObject::Create("Die", point->transform());
        auto* body = object->AddComponent<Engine::Rigidbody>();
        body->sleepThreshold = c.sleepThreshold;
        object->AddComponent<Engine::BoxCollider>()->size = Engine::Vector3(1, 1, 1);
        for (int value = 1; value <= 6; ++value) {
            Engine::SceneObject* side = Engine::SceneObject::Create("Side", object->transform());
            side->transform()->SetLocalPosition(Engine::Mesh::DieFaceNormal(7 - value) * 0.5f);
            side->AddComponent<FbDiceSide>()->Value = value;
        }
        auto* die = object->AddComponent<FbDice>();
        die->settleTimeout = 2;
        die->tableRadius = 1000;  // only the fall counts here
        host.RunFrames(1);
        die->RollDice();
        host.RunFrames(3 * 50);
        EXPECT_GE(die->Rethrows(), 1);
        const auto warnings = log.Sink().Texts(Engine::LogLevel::Warning);
        ASSERT_EQ(warnings.size(), static_cast<std::size_t>(die->Rethrows()));
        EXPECT_NE(warnings[0].find(c.warning), std::string::npos) << warnings[0];
    }
}

TEST(BoardDiceRulesTest, ADoubleTakesTwoDiceAndTheDebugSettingsApply) {
    Engine::Runtime runtime;
    Engine::SceneObject* root = Engine::SceneObject::Create("Dice");
    auto* manager = root->AddComponent<FbDiceManager>();
    Engine::SceneObject::Create("Die", root->transform())->AddComponent<FbDice>();
    runtime.Step(0.02);
    // One die (it never threw: value 0): every throw would be a double otherwise.
    EXPECT_FALSE(manager->IsDouble());
    manager->_debug_double = true;
    EXPECT_TRUE(manager->IsDouble());
    manager->_use_debug_dice = true;
    manager->_debug_dice_value = 12;
    EXPECT_EQ(manager->DiceValue(), 12);
}

}  // namespace
}  // namespace Oskel::Pennyroad
