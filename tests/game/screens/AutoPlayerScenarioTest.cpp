#include <string>
#include <vector>

#include "game/autoplay/FbAutoPlayer.h"
#include "game/autoplay/FbMatchReport.h"
#include "game/scenes/FbScene_Lobby.h"
#include "platform/scene/Object.h"
#include "tests/support/MatchTestScene.h"

namespace Oskel::Pennyroad {
namespace {

// Whole seeded matches played by the built-in pupil through the real buttons, from the lobby to
// the result.
class AutoPlayerScenarioTest : public Testing::MatchTestScene {};

TEST_F(AutoPlayerScenarioTest, ThePupilPlaysWholeMatchesThroughTheButtonsToTheResult) {
    struct Case {
        int stage;
        std::uint32_t seed;
    };
    for (const Case& test : std::vector<Case>{{1, 3}, {4, 8}}) {
        SCOPED_TRACE("stage " + std::to_string(test.stage));
        log.Sink().Clear();
        Engine::Random::InitState(test.seed);
        int ended = 0;
        FbAutoPlayer* pupil =
            FbAutoPlayer::Install(test.seed, test.stage, [&](const FbBoardGame&) { ++ended; });
        ASSERT_TRUE(host.RunUntil([&] { return ended > 0; }, 60 * 60 * 60));  // an hour of game time at most
        FbBoardGame* game = Game();
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->Stage(), test.stage);
        EXPECT_EQ(game->GameState(), eBoardGameState::Result);
        EXPECT_TRUE(FbMatchReport::FindProblems(*game).empty());
        EXPECT_TRUE(Errors().empty()) << (Errors().empty() ? "" : Errors().front());
        // It played as a pupil does: it rolled every turn it had, answered, and bought.
        EXPECT_GE(pupil->ActionCount("roll"), game->Turn());
        EXPECT_GT(pupil->ActionCount("answer right") + pupil->ActionCount("answer wrong"), 0);
        EXPECT_GT(pupil->ActionCount("ok") + pupil->ActionCount("next"), 0);
        EXPECT_EQ(game->_correct_count, pupil->ActionCount("answer right"));
        const bool ended_by_rule =
            game->Turn() >= 30 || game->GameOverPlayerCount() > 2 || game->MyPlayer()->IsGameOver();
        EXPECT_TRUE(ended_by_rule);
        for (const FbPlayer* player : game->Players()) {
            EXPECT_GE(player->CurrentMoney(), 0);
        }
        Engine::Object::Destroy(pupil->sceneObject());
        // Back to the lobby for the next match, as the result window would.
        KSceneManager::Instance()->ChangeScene<FbScene_Lobby>().FireAndForget("test");
        host.RunFrames(3);
        FbNetDataCenter::Stage = 0;
    }
}

TEST_F(AutoPlayerScenarioTest, VacationHoldsThePupilForItsNextTurnsUnlessADoubleFreesIt) {
    ASSERT_TRUE(StartMatch(1, 5));
    Freeze();
    MakeCurrent(Pupil());
    MoveTo(Pupil(), 8);
    Game()->GetNode(8)->PlayAction(Pupil());  // lands on vacation: locked for 3
    FbWindow_Vacation* vacation = Scene()->Window_Vacation();
    ASSERT_TRUE(vacation->IsOpend());
    vacation->Close();
    Game()->NextUser();  // the others play first, then the pupil's locked turns come
    Game()->ChangeState(eBoardGameState::IngameProcess);
    FbAutoPlayer* pupil = FbAutoPlayer::Install(5, 0, {});

    std::vector<std::string> notices;  // every vacation notice the pupil is shown
    bool shown = false;
    const int turn = Game()->Turn();
    ASSERT_TRUE(host.RunUntil(
        [&] {
            if (vacation->IsOpend() && !shown) {
                notices.push_back(vacation->Setting._info->text);
            }
            shown = vacation->IsOpend();
            return Pupil()->_turn_lock == 0 && Pupil()->CurrentNodeIndex() != 8;
        },
        60 * 60 * 20));
    // One notice per locked turn, counting down, until the lock ran out or a double ended it.
    const std::vector<std::string> countdown = {"남은 턴 2/3", "남은 턴 1/3"};
    ASSERT_LE(notices.size(), countdown.size());
    for (std::size_t k = 0; k < notices.size(); ++k) {
        EXPECT_EQ(notices[k], countdown[k]);
    }
    EXPECT_LE(Game()->Turn() - turn, 3);  // free after at most its next two turns
    EXPECT_GE(pupil->ActionCount("ok"), static_cast<int>(notices.size()));
    EXPECT_TRUE(Errors().empty()) << (Errors().empty() ? "" : Errors().front());
}

TEST_F(AutoPlayerScenarioTest, ACityWithoutAQuestionOffersTheLandAtFullPriceWithOneWarning) {
    ASSERT_TRUE(StartMatch(1));
    Freeze();
    MakeCurrent(Pupil());
    Pupil()->_money = 1000000;
    Scene()->Window_Quiz()->SetQuestions({});
    MoveTo(Pupil(), 1);
    log.Sink().Clear();
    Game()->GetNode(1)->PlayAction(Pupil());
    EXPECT_FALSE(Scene()->Window_Quiz()->IsOpend());
    FbWindow_RealEstate* estate = Scene()->Window_RealEstate();
    ASSERT_TRUE(estate->IsOpend());
    EXPECT_EQ(estate->CurrentType(), eEstateWindowType::Buy);
    EXPECT_FALSE(estate->Sale());
    EXPECT_EQ(log.Sink().Texts(Engine::LogLevel::Warning).size(), 1u);
    TapButton(estate->Setting._buy_root.get(), "OnClick_Buy");
    EXPECT_EQ(Pupil()->CurrentMoney(), 1000000 - Game()->GetNode(1)->DataInfo()->Buy);
}

}  // namespace
}  // namespace Oskel::Pennyroad
