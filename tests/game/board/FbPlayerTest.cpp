// A pawn on a real stage board: hops with the salary on the start square and the turn at the
// corners, the long travel jump, money that never goes below zero, and buying at half price.
#include <cstdlib>

#include "game/board/FbBoardGame.h"
#include "game/board/FbBoardNode.h"
#include "game/board/FbPlayer.h"
#include "game/core/FbDataInfo_Estate.h"
#include "platform/host/HeadlessHost.h"
#include "platform/log/ScopedLogCapture.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "tests/support/ShippedResources.h"

#include <gtest/gtest.h>

namespace Oskel::Pennyroad {
namespace {

// Holds one stage board whose turn loop never starts, so a pawn moves or pays only when a test
// asks for it.
class FbPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Testing::UseShippedResources();
        auto* prefab = Engine::Resources::Load<Engine::SceneObject>("Prefabs/Boards/Stage1");
        ASSERT_NE(prefab, nullptr);
        Engine::SceneObject* copy = Engine::Instantiate(*prefab);
        copy->SetActive(true);
        board_ = copy->GetComponent<FbBoardGame>();
        // The squares and pawns, without starting the turn loop.
        board_->initializeNodes();
        board_->initializePlayers();
        pawn_ = board_->Players()[1];
        // A fixed salary lets the tests expect exact amounts, whatever the board itself sets.
        pawn_->_salaly = 30000;
        host_.RunFrames(1);
    }

    // Starts the routine on the pawn and runs host frames until it has finished, so the lines
    // after a call see the completed move.
    void Run(Engine::Routine routine) {
        auto handle = pawn_->StartCoroutine(std::move(routine));
        host_.RunUntil([&] { return !handle.IsRunning(); }, 2000);
    }

    Engine::ScopedLogCapture log_;
    Engine::Runtime runtime_;
    // Built from the runtime, so it has to be declared after it.
    Engine::HeadlessHost host_{runtime_, 0.02};
    FbBoardGame* board_ = nullptr;
    FbPlayer* pawn_ = nullptr;
};

TEST_F(FbPlayerTest, SevenFromSquareThirtyPassesTheStartOnceAndTurnsThere) {
    // Places the pawn with the salary flag off, and the money is read only afterwards, so the
    // difference comes from the hops alone.
    Run(pawn_->JumpToNode(30, false));
    ASSERT_EQ(pawn_->CurrentNodeIndex(), 30);
    const int before = pawn_->CurrentMoney();
    Run(pawn_->coroutine_StepNode(7));
    // The ring has 32 squares: 30 + 7 = 37, which wraps to 5. Square 0 is crossed once, hence a
    // single salary.
    EXPECT_EQ(pawn_->CurrentNodeIndex(), 5);
    EXPECT_EQ(pawn_->CurrentMoney(), before + 30000);
    EXPECT_NEAR(pawn_->transform()->localEulerAngles().y, 180, 0.5f);
    host_.RunFrames(20);  // the landing dip is over
    const Engine::Vector3 square = board_->GetNode(5)->Pos();
    EXPECT_LT((pawn_->transform()->position() - square).magnitude(), 1e-3f);
}

TEST_F(FbPlayerTest, LandingOnTheStartPaysOnceAndATravelJumpPaysThroughItsFlag) {
    Run(pawn_->JumpToNode(29, false));
    int before = pawn_->CurrentMoney();
    // 29 + 3 = 32 wraps to exactly 0. Arriving on the start must pay like passing it, but not
    // twice.
    Run(pawn_->coroutine_StepNode(3));
    EXPECT_EQ(pawn_->CurrentNodeIndex(), 0);
    EXPECT_EQ(pawn_->CurrentMoney(), before + 30000);

    Run(pawn_->JumpToNode(24, false));
    before = pawn_->CurrentMoney();
    // Going from 24 to 3 leads over the start, and the flag set to true is what brings the salary
    // here.
    Run(pawn_->JumpToNode(3, true));
    EXPECT_EQ(pawn_->CurrentNodeIndex(), 3);
    EXPECT_EQ(pawn_->CurrentMoney(), before + 30000);
    // Side 0: the jump ends facing along it.
    EXPECT_NEAR(pawn_->transform()->localEulerAngles().y, 180, 0.5f);
}

TEST_F(FbPlayerTest, MoneyNeverGoesBelowZeroAndTheSalaryNeverBelowZero) {
    const int all = pawn_->CurrentMoney();
    // One more than the pawn owns is refused as a whole, with no part payment; the exact amount is
    // accepted and leaves zero.
    EXPECT_FALSE(pawn_->PayMoney(all + 1));
    EXPECT_EQ(pawn_->CurrentMoney(), all);
    EXPECT_TRUE(pawn_->PayMoney(all));
    EXPECT_EQ(pawn_->CurrentMoney(), 0);
    pawn_->_salaly = 5000;
    // Cutting 10000 from 5000 would give -5000, so the result stops at 0.
    pawn_->CutSalaly(10000);
    EXPECT_EQ(pawn_->_salaly, 0);
}

TEST_F(FbPlayerTest, BuyingAtHalfPriceRoundsDownAndMarksTheOwner) {
    FbDataInfo_Estate row;
    row.Name = "시험";
    row.Type = eBoardNodeType::Estate;
    // An odd price shows the rounding: half of 25001 is 12500.5, and 12500 is paid.
    row.Buy = 25001;
    row.Royaltie = 100;
    FbBoardNode* estate = board_->GetNode(1);
    ASSERT_EQ(estate->NodeType(), eBoardNodeType::Estate);
    estate->Init(&row);
    Run(pawn_->JumpToNode(1, false));
    const int before = pawn_->CurrentMoney();
    ASSERT_TRUE(pawn_->BuyEstate(true));
    EXPECT_EQ(pawn_->CurrentMoney(), before - 12500);
    EXPECT_EQ(estate->Owner(), pawn_);
    EXPECT_EQ(pawn_->CurrentBuildingCount(), 1);
    // Not an estate: refused with an error, nothing paid.
    Run(pawn_->JumpToNode(3, false));
    EXPECT_FALSE(pawn_->BuyEstate(false));
    EXPECT_EQ(pawn_->CurrentMoney(), before - 12500);
    // Exactly one error in the whole test, so the successful purchase before the refusal must not
    // have logged one.
    EXPECT_EQ(log_.Sink().Texts(Engine::LogLevel::Error).size(), 1u);
}

}  // namespace
}  // namespace Oskel::Pennyroad
