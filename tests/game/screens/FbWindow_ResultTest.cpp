/*
 * Ends a frozen stage-1 match by opening the result window directly or by changing the match state
 * to Result, then checks what the window shows and where its buttons lead. Judge() turns the money
 * ranking into a win and a number of stars, and Open() displays them; for a win by a pupil who is
 * not a guest it also updates the star data and puts a stage clear in the session's outbox. That
 * outbox is a static path, set before the base class prepares the scene.
 */
#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "game/core/FbBase.h"
#include "game/scenes/FbScene_Lobby.h"
#include "game/screens/FbWindow_Result.h"
#include "platform/core/Time.h"
#include "school/NetworkManager.h"
#include "school/StarDataManager.h"
#include "tests/support/MatchTestScene.h"

namespace Oskel::Pennyroad {
namespace {

// The end of a stage-1 match: who wins, how many stars, and the two ways on, tapped on the window.
class FbWindow_ResultTest : public Testing::MatchTestScene {
protected:
    void SetUp() override {
        // The session reads its outbox when the scene loads: a file of this test's own, so what a
        // report leaves there is never sent by a later run.
        std::random_device random;
        folder_ = std::filesystem::temp_directory_path() / ("pennyroad-result-" + std::to_string(random()));
        std::filesystem::create_directories(folder_);
        NetworkManager::outboxFile = folder_ / "school-outbox.json";
        MatchTestScene::SetUp();
        ASSERT_TRUE(StartMatch(1));
        Freeze();
    }
    void TearDown() override {
        // Runs in the reverse order of SetUp(): the base class finishes while the outbox still has
        // its folder, and only then are the path and the folder dropped.
        MatchTestScene::TearDown();
        NetworkManager::ResetSession();
        NetworkManager::outboxFile.clear();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    FbWindow_Result* Result() const { return Scene()->Window_Result(); }
    // An empty reference counts as not shown. activeSelf() reads the object's own switch, whatever
    // the state of its parents.
    static bool Shown(const Engine::Ref<Engine::SceneObject>& object) {
        return object && object->activeSelf();
    }
    std::filesystem::path folder_;

    int StarsShown() const {
        int shown = 0;
        // Counts the lit stars without regard to which ones they are.
        for (const auto& star : Result()->Setting._stars) {
            shown += Shown(star) ? 1 : 0;
        }
        return shown;
    }
};

TEST_F(FbWindow_ResultTest, TheMoneyRankingDecidesTheWinAndTheStars) {
    struct Case {
        const char* name;
        std::vector<int> money;  // pawns in turn order; the pupil is pawn 0
        bool pupilOut;
        bool win;
        int stars;
    };
    // Stars are 4 minus the pupil's rank, so first gives 3 and fourth gives 0. On equal money the
    // earlier pawn ranks higher: 400000 each for pawns 0 and 1 puts the pupil first, with a win
    // and 3 stars. Being out takes away the win but not the stars.
    const std::vector<Case> cases = {
        {"richest", {500000, 300000, 200000, 100000}, false, true, 3},
        {"second", {300000, 500000, 200000, 100000}, false, false, 2},
        {"third", {200000, 500000, 300000, 100000}, false, false, 1},
        {"last", {100000, 500000, 300000, 200000}, false, false, 0},
        {"tied first, the pupil earlier in turn order", {400000, 400000, 0, 0}, false, true, 3},
        {"three others tied above the pupil", {300000, 400000, 400000, 400000}, false, false, 0},
        {"richest but out loses and keeps its stars", {500000, 300000, 200000, 100000}, true, false, 3},
        {"out and third", {200000, 500000, 300000, 0}, true, false, 1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Each case gets a new match, because a pupil put out by GameOver() and the money set here
        // would otherwise carry over into the next one.
        ASSERT_TRUE(StartMatch(1));
        Freeze();
        std::vector<FbPlayer*> players = Game()->Players();
        // Guards the loop below, which indexes the case's money by pawn.
        ASSERT_EQ(players.size(), test.money.size());
        for (std::size_t k = 0; k < players.size(); ++k) {
            players[k]->_money = test.money[k];
        }
        // Comes after the money is set. The sum survives going out, as the gold text checked at
        // the end still shows it.
        if (test.pupilOut) {
            Pupil()->GameOver();
        }
        // The verdict is checked apart from the window, so a failure tells a wrong ranking from a
        // wrong display.
        const FbWindow_Result::Outcome outcome = FbWindow_Result::Judge(*Game());
        EXPECT_EQ(outcome.win, test.win);
        EXPECT_EQ(outcome.stars, test.stars);

        Result()->Open();
        EXPECT_TRUE(Result()->sceneObject()->activeSelf());
        EXPECT_EQ(Shown(Result()->Setting._win), test.win);
        EXPECT_EQ(Shown(Result()->Setting._lose), !test.win);
        EXPECT_EQ(StarsShown(), test.stars);
        EXPECT_EQ(Result()->Setting._gold->text, FbBase::ToKoreaMoney(test.money[0], false));
    }
}

TEST_F(FbWindow_ResultTest, TheMatchShowsItAtItsEndAndARestartedMatchHidesIt) {
    EXPECT_FALSE(Result()->sceneObject()->activeSelf());
    Game()->_correct_count = 4;
    Game()->ChangeState(eBoardGameState::Result);
    ASSERT_TRUE(Result()->sceneObject()->activeSelf());
    EXPECT_EQ(Result()->Setting._correct->text, "4");
    EXPECT_EQ(Result()->Setting._building->text, std::to_string(Pupil()->CurrentBuildingCount()));

    host.RunFrames(30);
    // Kept only for comparison: the restart replaces the match, so this pointer must not be
    // followed after the tap.
    FbBoardGame* finished = Game();
    TapButton(Result()->sceneObject(), "OnClick_Restart");
    EXPECT_NE(Game(), finished);
    EXPECT_FALSE(Result()->sceneObject()->activeSelf());
    EXPECT_LT(Scene()->Window_BoardGame()->Timer(), 1.0f);
    EXPECT_EQ(Engine::Time::timeScale(), 1.0f);
    EXPECT_TRUE(Errors().empty()) << (Errors().empty() ? "" : Errors().front());
}

TEST_F(FbWindow_ResultTest, CloseGoesToTheLobbyWithNoStageChosen) {
    Game()->ChangeState(eBoardGameState::Result);
    TapButton(Result()->sceneObject(), "OnClick_Close");
    host.RunFrames(3);
    EXPECT_FALSE(Result()->sceneObject()->activeSelf());
    EXPECT_EQ(KScene::Current(), FbRoot::Instance()->Scene_Lobby());
    // With 0 the lobby's play button opens the lobby page instead of starting this stage again.
    EXPECT_EQ(FbNetDataCenter::Stage, 0);
    EXPECT_EQ(Game(), nullptr);
}

// A won stage and the stars go to the school session for a logged-in pupil, never for a guest.
TEST_F(FbWindow_ResultTest, AWinIsReportedToTheSchoolUnlessTheSessionIsAGuest) {
    for (const bool guest : {true, false}) {
        SCOPED_TRACE(guest ? "guest" : "pupil");
        NetworkManager::userNo = "1001";
        NetworkManager::uuid = "uuid-kim";
        NetworkManager::isGuestLogin = guest;
        StarDataManager* stars = StarDataManager::Instance();
        ASSERT_NE(stars, nullptr);
        // Clears the stars on each pass, so the value read after Open() comes from this pass
        // alone.
        stars->SetStarDatas({});
        std::vector<FbPlayer*> players = Game()->Players();
        // The pupil is richest, which means a win and 3 stars in both passes; only the guest flag
        // differs.
        const std::vector<int> money = {500000, 300000, 200000, 100000};
        for (std::size_t k = 0; k < players.size(); ++k) {
            players[k]->_money = money[k];
        }
        // Picks out stage clears by path, since the outbox can hold other records. Both passes use
        // the same session, so the checks compare with the count taken before Open().
        const auto clears = [] {
            const auto& records = NetworkManager::Instance()->Outbox().Records();
            return std::count_if(records.begin(), records.end(),
                                 [](const OutboxRecord& r) { return r.path == "game/prog/save"; });
        };
        const auto before = clears();
        Result()->Open();
        ASSERT_TRUE(Shown(Result()->Setting._win));
        const auto& records = NetworkManager::Instance()->Outbox().Records();
        if (guest) {
            EXPECT_EQ(clears(), before);
            EXPECT_EQ(stars->StarDatas()[0][0][0], 0);
        } else {
            ASSERT_EQ(clears(), before + 1);
            // Searches from the back to get the newest stage clear. The assertion above guarantees
            // that there is one, so the result can be dereferenced.
            const OutboxRecord& clear =
                *std::find_if(records.rbegin(), records.rend(),
                              [](const OutboxRecord& r) { return r.path == "game/prog/save"; });
            EXPECT_EQ(clear.Field("stageNum"), "1");
            EXPECT_EQ(clear.Field("userNo"), "1001");
            EXPECT_EQ(stars->StarDatas()[0][0][0], 3);
        }
    }
}

}  // namespace
}  // namespace Oskel::Pennyroad
