/*
 * Puts pawns on single squares of a started match and checks what the visit does to money, land,
 * buildings, toll passes, turn locks, the pot and the windows. The fixture stops the match first,
 * so a test can write pawn and pot fields by hand and call PlayAction, Build or PlayChance itself.
 * Prices and rents are read from the board's own table, so the expectations follow it. Pawns,
 * squares and pot live on through a whole test, so the order of rows and visits matters.
 */
#include <string>
#include <vector>

#include "game/board/nodes/FbBoardNode_Chance.h"
#include "game/board/nodes/FbBoardNode_Estate.h"
#include "game/board/nodes/FbBoardNode_Saving.h"
#include "game/board/nodes/FbBoardNode_Travel.h"
#include "game/board/nodes/FbBoardNode_Vacation.h"
#include "tests/support/MatchTestScene.h"

namespace Oskel::Pennyroad {
namespace {

// The squares' rules on a real stage-1 board with the turn loop stopped: the computer's fixed
// decisions, the eight cards and the savings pot.
class FbBoardNodeTest : public Testing::MatchTestScene {
protected:
    // The log is cleared last, so what the start of the match wrote is gone before the test body
    // runs. A match that fails to start is a fatal failure here, and gtest then skips the body.
    void SetUp() override {
        MatchTestScene::SetUp();
        ASSERT_TRUE(StartMatch(1));
        Freeze();
        log.Sink().Clear();
    }

    // The check only records a failure, because an ASSERT cannot be used in a function that
    // returns a value. Buy and Royaltie dereference the result at once, so the index must be that
    // of an estate square.
    FbBoardNode_Estate* Estate(int index) {
        auto* estate = Node<FbBoardNode_Estate>(index);
        EXPECT_NE(estate, nullptr) << index;
        return estate;
    }
    int Buy(int index) { return Estate(index)->DataInfo()->Buy; }
    int Royaltie(int index) { return Estate(index)->DataInfo()->Royaltie; }
};

// Each row has a square of its own, so land and buildings from one row never reach the next, while
// the two pawns are shared and the visitor's money and passes are set afresh. The row that puts
// the visitor out has to stay last, since all the others expect the same pawn still in play.
TEST_F(FbBoardNodeTest, ComputerBuysBuildsAndPaysByFixedRules) {
    FbPlayer* cpu = Cpu(1);
    FbPlayer* owner = Cpu(2);
    struct Case {
        const char* name;
        int square;
        FbPlayer* ownedBy;  // null: unowned
        int buildings;      // built before the visit
        int hipath;         // toll passes the visitor holds
        int moneyBefore;    // -1: the price (Buy), -2: the price less one won
        // -3 means the money before less the rent, worked out in the loop; 0 and above is the
        // exact sum expected. The -1 of moneyBefore has another meaning.
        int moneyAfter;     // -1: unchanged
        FbPlayer* ownerAfter;
        int buildingsAfter;
        bool out;
        // Counted in multiples of the square's Royaltie, not in won.
        int ownerGain;
    };
    const std::vector<Case> cases = {
        {"exactly the price buys and leaves 0", 1, nullptr, 0, 0, -1, 0, cpu, 0, false, 0},
        {"one won short buys nothing", 2, nullptr, 0, 0, -2, -1, nullptr, 0, false, 0},
        {"own land with the price builds the villa", 4, cpu, 0, 0, -1, 0, cpu, 1, false, 0},
        {"own land short of the price builds nothing", 5, cpu, 1, 0, -2, -1, cpu, 1, false, 0},
        {"rent with villa and building is three times the base", 7, owner, 2, 0, 1000000, -3, owner, 2, false,
         3},
        {"a toll pass waives the rent", 9, owner, 1, 1, 1000000, -1, owner, 1, false, 0},
        {"a rent it cannot pay puts it out and pays the owner nothing", 10, owner, 3, 0, 0, -1, owner, 3,
         true, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        if (test.ownedBy) {
            Own(test.ownedBy, test.square, test.buildings);
        }
        MakeCurrent(cpu);
        MoveTo(cpu, test.square);
        const int price = Buy(test.square);
        cpu->_money = test.moneyBefore == -1 ? price : test.moneyBefore == -2 ? price - 1 : test.moneyBefore;
        cpu->_hipath = test.hipath;
        const int before = cpu->CurrentMoney();
        const int ownerBefore = owner->CurrentMoney();
        Estate(test.square)->PlayAction(cpu);
        // The land counts once and each building once more, so two buildings give 1 + 2 = 3 times
        // Royaltie. The count is the one from before the visit.
        const int rent = Royaltie(test.square) * (1 + test.buildings);
        const int expected = test.moneyAfter == -1   ? before
                             : test.moneyAfter == -3 ? before - rent
                                                     : test.moneyAfter;
        EXPECT_EQ(cpu->CurrentMoney(), expected);
        EXPECT_EQ(Estate(test.square)->Owner(), test.ownerAfter);
        EXPECT_EQ(Estate(test.square)->BuildingCount(), test.buildingsAfter);
        EXPECT_EQ(cpu->IsGameOver(), test.out);
        EXPECT_EQ(owner->CurrentMoney() - ownerBefore, test.ownerGain * Royaltie(test.square));
        EXPECT_EQ(cpu->_hipath, 0);
        EXPECT_FALSE(Scene()->Window_Quiz()->IsOpend());
        EXPECT_FALSE(Scene()->Window_RealEstate()->IsOpend());
    }
}

// Walks the board and moves on in the table only at an estate, so square 4 is compared with row 2
// because square 3 is a golden key.
TEST_F(FbBoardNodeTest, EveryEstateSquareCarriesItsRowInBoardOrder) {
    int row = 0;
    for (FbBoardNode* node : Game()->GetNodes()) {
        auto* estate = dynamic_cast<FbBoardNode_Estate*>(node);
        if (!estate) {
            EXPECT_EQ(node->DataInfo(), nullptr);
            continue;
        }
        ASSERT_NE(estate->DataInfo(), nullptr);
        EXPECT_EQ(estate->DataInfo()->Name, Game()->Estates()[static_cast<std::size_t>(row++)].Name);
        EXPECT_EQ(estate->DataInfo()->_node.get(), estate);
        EXPECT_EQ(estate->NodeName(), estate->DataInfo()->Name);
        EXPECT_EQ(estate->BuildingCount(), 0);
        EXPECT_NE(estate->VillaModel(), nullptr);
        EXPECT_FALSE(estate->VillaModel()->sceneObject()->activeSelf());  // hidden until built
    }
    // Without the total, a board that lost the estates at its end would pass the loop unnoticed.
    EXPECT_EQ(row, 20);
}

TEST_F(FbBoardNodeTest, TwoTollPassesCoverTwoRentsAndNoneIsLeft) {
    FbPlayer* cpu = Cpu(1);
    Own(Cpu(2), 12, 0);
    Own(Cpu(3), 13, 2);
    MakeCurrent(cpu);
    cpu->_hipath = 2;
    cpu->_money = 50000;
    // Square 13 carries two buildings and square 12 none, yet each costs one pass: a pass covers a
    // whole rent, whatever its size.
    for (int square : {12, 13}) {
        MoveTo(cpu, square);
        Estate(square)->PlayAction(cpu);
    }
    EXPECT_EQ(cpu->CurrentMoney(), 50000);
    EXPECT_EQ(cpu->_hipath, 0);
}

TEST_F(FbBoardNodeTest, BuildingsRiseInOrderForThePriceAndStopAtTheHotel) {
    FbPlayer* cpu = Cpu(1);
    Own(cpu, 15, 0);
    FbBoardNode_Estate* estate = Estate(15);
    using B = FbBoardNode_Estate::eBuildingType;
    // Ten prices leave seven after three builds, so the fourth call stops because the hotel stands
    // and not for lack of money.
    cpu->_money = 10 * Buy(15);
    // Row k is the state after call k + 1; the last row repeats because the fourth call must
    // change nothing.
    const std::vector<std::vector<bool>> built = {
        {true, false, false}, {true, true, false}, {true, true, true}, {true, true, true}};
    for (std::size_t k = 0; k < built.size(); ++k) {
        SCOPED_TRACE(k);
        const int before = cpu->CurrentMoney();
        estate->Build();
        EXPECT_EQ(estate->IsBuilt(B::Villa), built[k][0]);
        EXPECT_EQ(estate->IsBuilt(B::Building), built[k][1]);
        EXPECT_EQ(estate->IsBuilt(B::Hotel), built[k][2]);
        EXPECT_EQ(before - cpu->CurrentMoney(), k < 3 ? Buy(15) : 0);
    }
    EXPECT_EQ(estate->Rent(), 4 * Royaltie(15));
    host.RunFrames(100);  // the building tweens and the effect run out without errors
    EXPECT_TRUE(Errors().empty()) << (Errors().empty() ? "" : Errors().front());
}

TEST_F(FbBoardNodeTest, EveryGoldenKeyCardDoesWhatItSays) {
    FbBoardNode_Chance* key = Node<FbBoardNode_Chance>(3);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->NodeName(), "황금열쇠");
    auto& pot = Game()->Setting;
    struct Case {
        int card;
        int money;   // the pawn's money before
        int salary;  // its salary before
        int moneyDelta;
        int salaryAfter;
        int hipathDelta;
        int potAfter;  // the pot starts at 50,000 with 2 visits, the deposit is 10,000
        int visitsAfter;
        int othersDelta;  // every other pawn, the one that is out included
    };
    // Card 4 empties a pot of 50000 into the pawn's money and resets the visits, while card 3
    // moves 10000 the other way and leaves the visits at 2. Card 2 gives 10000 to every pawn, the
    // one that drew it included.
    const std::vector<Case> cases = {
        {0, 100000, 30000, -10000, 30000, 0, 50000, 2, 0},
        {0, 5000, 30000, 0, 30000, 0, 50000, 2, 0},  // cannot pay: nothing happens
        {1, 100000, 30000, 20000, 30000, 0, 50000, 2, 0},
        {2, 100000, 30000, 10000, 30000, 0, 50000, 2, 10000},
        {3, 100000, 30000, -10000, 30000, 0, 60000, 2, 0},
        {3, 5000, 30000, 0, 30000, 0, 50000, 2, 0},
        {4, 100000, 30000, 50000, 30000, 0, 0, 0, 0},
        {5, 100000, 30000, 0, 30000, 1, 50000, 2, 0},
        {6, 100000, 30000, 0, 40000, 0, 50000, 2, 0},
        {7, 100000, 30000, 0, 20000, 0, 50000, 2, 0},
        {7, 100000, 5000, 0, 0, 0, 50000, 2, 0},       // the salary never goes below 0
        {8, 100000, 30000, 0, 30000, 0, 50000, 2, 0},  // no such card
    };
    FbPlayer* cpu = Cpu(1);
    Cpu(3)->GameOver();
    for (const Case& test : cases) {
        SCOPED_TRACE("card " + std::to_string(test.card) + " money " + std::to_string(test.money));
        pot._save_money = 10000;
        pot._current_save_money = 50000;
        pot._current_save_count = 2;
        cpu->_money = test.money;
        cpu->_salaly = test.salary;
        // Passes and the other pawns' money are not reset between rows: card 5 leaves a pass
        // behind and card 2 leaves 10000 with each pawn. They are therefore compared as
        // differences.
        const int hipath = cpu->_hipath;
        std::vector<int> others;
        for (FbPlayer* player : Game()->Players()) {
            others.push_back(player->CurrentMoney());
        }
        key->PlayChance(cpu, test.card);
        EXPECT_EQ(cpu->CurrentMoney() - test.money, test.moneyDelta);
        EXPECT_EQ(cpu->_salaly, test.salaryAfter);
        EXPECT_EQ(cpu->_hipath - hipath, test.hipathDelta);
        EXPECT_EQ(pot._current_save_money, test.potAfter);
        EXPECT_EQ(pot._current_save_count, test.visitsAfter);
        for (std::size_t k = 0; k < others.size(); ++k) {
            if (Game()->Players()[k] != cpu) {
                EXPECT_EQ(Game()->Players()[k]->CurrentMoney() - others[k], test.othersDelta) << k;
            }
        }
    }
}

TEST_F(FbBoardNodeTest, TheSavingsPotPaysOutOnTheCountedVisit) {
    auto* saving = Node<FbBoardNode_Saving>(16);
    ASSERT_NE(saving, nullptr);
    auto& pot = Game()->Setting;
    // The third visit pays out, whichever pawns made the first two. At 9999 the second pawn is one
    // won short of the deposit.
    pot._save_count = 3;
    pot._save_money = 10000;
    pot._current_save_count = 0;
    pot._current_save_money = 0;
    FbPlayer* first = Cpu(1);
    FbPlayer* broke = Cpu(2);
    first->_money = 100000;
    broke->_money = 9999;

    saving->PlayAction(first);  // visit 1 deposits
    EXPECT_EQ(first->CurrentMoney(), 90000);
    EXPECT_EQ(pot._current_save_money, 10000);
    saving->PlayAction(broke);  // visit 2: cannot deposit, the visit still counts
    EXPECT_EQ(broke->CurrentMoney(), 9999);
    EXPECT_EQ(pot._current_save_count, 2);
    Node<FbBoardNode_Chance>(3)->PlayChance(Cpu(3), 3);  // a card-3 deposit grows the pot only
    EXPECT_EQ(pot._current_save_money, 20000);
    EXPECT_EQ(pot._current_save_count, 2);
    // 90000 plus the pot of 20000, made up of the first visit's deposit and the one from card 3,
    // gives 110000.
    saving->PlayAction(first);  // visit 3 collects everything
    EXPECT_EQ(first->CurrentMoney(), 110000);
    EXPECT_EQ(pot._current_save_money, 0);
    EXPECT_EQ(pot._current_save_count, 0);
    EXPECT_FALSE(Scene()->Window_Event()->IsOpend());  // computer pawns see no window
}

TEST_F(FbBoardNodeTest, VacationLocksForThreeAndTravelLeavesComputersWhereTheyAre) {
    FbPlayer* cpu = Cpu(1);
    // Starting at 1 tells setting from adding, which would give 4.
    cpu->_turn_lock = 1;
    Node<FbBoardNode_Vacation>(8)->PlayAction(cpu);
    EXPECT_EQ(cpu->_turn_lock, 3);  // set, not added
    EXPECT_FALSE(Scene()->Window_Vacation()->IsOpend());
    MoveTo(cpu, 24);
    Node<FbBoardNode_Travel>(24)->PlayAction(cpu);
    EXPECT_EQ(cpu->CurrentNodeIndex(), 24);
    EXPECT_FALSE(Scene()->Window_Event()->IsOpend());

    // For the pupil the same squares also open a window; the vacation one shows the turns left
    // against the full three.
    Node<FbBoardNode_Vacation>(8)->PlayAction(Pupil());
    EXPECT_EQ(Pupil()->_turn_lock, 3);
    ASSERT_TRUE(Scene()->Window_Vacation()->IsOpend());
    EXPECT_EQ(Scene()->Window_Vacation()->Setting._info->text, "남은 턴 3/3");
    Node<FbBoardNode_Travel>(24)->PlayAction(Pupil());
    ASSERT_TRUE(Scene()->Window_Event()->IsOpend());
    EXPECT_EQ(Scene()->Window_Event()->Setting._title->text, "여행");
}

}  // namespace
}  // namespace Oskel::Pennyroad
