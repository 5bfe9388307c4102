/*
 * Plays a pupil's visits to the board squares through the quiz, estate, card, notice and vacation
 * windows, and checks the money, ownership and counters they leave behind. The estate tests mostly
 * follow one path: AskAbout supplies the question, MoveTo places the pawn, PlayAction opens the
 * quiz, and Answer and Dismiss lead on to the buy or toll page. AskAbout has to come before the
 * square acts, since the quiz opens in that same step. The travel and vacation tests start
 * coroutine_NodeAction instead and advance frames, because their action goes on after the notice
 * is closed. The last two tests leave a match halfway, by reset and by going to the lobby.
 */
#include <string>
#include <vector>

#include "game/board/dice/FbDiceManager.h"
#include "game/board/nodes/FbBoardNode_Chance.h"
#include "game/board/nodes/FbBoardNode_Estate.h"
#include "game/board/nodes/FbBoardNode_Saving.h"
#include "game/core/FbBase.h"
#include "game/scenes/FbScene_Lobby.h"
#include "platform/camera/Camera.h"
#include "platform/core/Time.h"
#include "tests/support/MatchTestScene.h"

namespace Oskel::Pennyroad {
namespace {

// The pupil's side of the squares, played by tapping the real buttons on a stage-1 match whose
// turn loop is stopped (the square's action is started by the test, as the loop would).
class PupilWindowsScenarioTest : public Testing::MatchTestScene {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs on a match that
    // did not start. The round 1,000,000 is the balance that later expectations subtract from,
    // such as 1000000 - buy / 2.
    void SetUp() override {
        MatchTestScene::SetUp();
        ASSERT_TRUE(StartMatch(1));
        Freeze();
        Pupil()->_money = 1000000;
        MakeCurrent(Pupil());
    }

    FbWindow_Quiz* Quiz() const { return Scene()->Window_Quiz(); }
    FbWindow_RealEstate* Estate() const { return Scene()->Window_RealEstate(); }
    FbBoardNode_Estate* EstateNode(int index) const { return Node<FbBoardNode_Estate>(index); }

    /// One question for the estate on `square`: O/X with O right, or four-choice with 2 and 4 right.
    void AskAbout(int square, bool ox) {
        FbDataInfo_Quiz question;
        // City carries the square's own name, which is also the word the window is expected to
        // mark in red.
        question.City = EstateNode(square)->NodeName();
        // The name appears twice, first in quotes and then bare, so one question covers both the
        // removal of the quotes and the colouring of every occurrence.
        question.Quiz = "\"" + question.City + "\"에 대한 문제: " + question.City + "?";
        // Answers are option numbers counted from 1 and separated by commas: "1" means Option1,
        // and "2,4" accepts Option2 or Option4.
        question.Answer = ox ? "1" : "2,4";
        question.Option1 = ox ? "O" : "하나";
        question.Option2 = ox ? "X" : "둘";
        question.Option3 = ox ? "" : "셋";
        question.Option4 = ox ? "" : "넷";
        question.Comment = "\"해설\"입니다";
        // The list holds a single question, so the one that comes up is known in advance.
        Quiz()->SetQuestions({question});
    }
    /// Taps an answer: on an O/X question O (right) or X; on a four-choice one choice `k` (1-4).
    void Answer(bool ox, int k) {
        // `k` counts from 1 as the answers do, while the button arrays count from 0: k = 4 taps
        // index 3. On an O/X question k must be 1 or 2.
        const auto& button = ox ? Quiz()->Setting._btn_ox[static_cast<std::size_t>(k - 1)]
                                : Quiz()->Setting._btn_options[static_cast<std::size_t>(k - 1)];
        Tap(button->sceneObject());
    }
    /// Taps the correct/wrong picture's button away.
    void Dismiss() {
        // Falls back to the wrong picture whenever the correct one is hidden, so this must follow
        // Answer, once one of the two is up.
        Engine::SceneObject* shown =
            Quiz()->Popup._correct->activeSelf() ? Quiz()->Popup._correct.get() : Quiz()->Popup._wrong.get();
        TapButton(shown, "OnClick_Dismiss");
    }
    // Expected prices go through the game's own formatter, so a comparison fails on a different
    // amount and not on how a sum is spelled.
    std::string Money(int won) const { return FbBase::ToKoreaMoney(won, false); }
};

TEST_F(PupilWindowsScenarioTest, RightAnswerThenBuyingAtHalfPrice) {
    const int square = 1;
    AskAbout(square, true);
    MoveTo(Pupil(), square);
    // The price is read from the board data, so the expectations below hold for whatever the table
    // says.
    const int buy = EstateNode(square)->DataInfo()->Buy;
    EstateNode(square)->PlayAction(Pupil());

    ASSERT_TRUE(Quiz()->IsOpend());
    EXPECT_TRUE(Quiz()->Setting._ox_root->activeSelf());
    EXPECT_FALSE(Quiz()->Setting._option_root->activeSelf());
    const std::string city = EstateNode(square)->NodeName();
    // The quoted and the bare name should both end up as this same red text, with the quotes gone.
    const std::string red = "<color=red>" + city + "</color>";
    EXPECT_EQ(Quiz()->Setting._quiz->text, red + "에 대한 문제: " + red + "?");
    Answer(true, 1);
    EXPECT_TRUE(Quiz()->Popup._comment_root->activeSelf());
    EXPECT_TRUE(Quiz()->Popup._correct->activeSelf());
    EXPECT_EQ(Quiz()->Popup._comment->text, "해설입니다");
    // The answer is shown as the option's text: number 1 becomes Option1, which is O.
    EXPECT_EQ(Quiz()->Popup._answer->text, "정답: O");
    EXPECT_EQ(Game()->_correct_count, 1);
    host.RunFrames(30);  // the explanation stays until the pupil taps on
    EXPECT_TRUE(Quiz()->IsOpend());
    EXPECT_FALSE(Estate()->IsOpend());
    Dismiss();

    EXPECT_FALSE(Quiz()->IsOpend());
    ASSERT_TRUE(Estate()->IsOpend());
    EXPECT_EQ(Estate()->CurrentType(), eEstateWindowType::Buy);
    EXPECT_TRUE(Estate()->Sale());
    EXPECT_EQ(Estate()->Setting._name->text, city);
    EXPECT_EQ(Estate()->Setting._buy_price->text, Money(buy));
    EXPECT_EQ(Estate()->Setting._sale_price->text, Money(buy / 2));
    EXPECT_EQ(Estate()->Setting._use_price->text, Money(EstateNode(square)->DataInfo()->Royaltie));
    // The search starts at the buy page's root because the build and toll pages have an
    // OnClick_Buy button too.
    TapButton(Estate()->Setting._buy_root.get(), "OnClick_Buy");
    EXPECT_FALSE(Estate()->IsOpend());
    // The right answer halves the price by integer division, so an odd price would round down in
    // the pupil's favour: 25,001 would cost 12,500.
    EXPECT_EQ(Pupil()->CurrentMoney(), 1000000 - buy / 2);
    EXPECT_EQ(EstateNode(square)->Owner(), Pupil());
}

TEST_F(PupilWindowsScenarioTest, RentIsPaidToTheOwnerInFullAfterAWrongAnswerAndHalfAfterARightOne) {
    struct Case {
        int square;
        int choice;  // 2 and 4 are right
        bool halved;
    };
    FbPlayer* owner = Cpu(1);
    // Choice 1 is wrong and choice 4 is right, although the question accepts both 2 and 4: tapping
    // one of the right options is enough.
    for (const Case& test : std::vector<Case>{{2, 1, false}, {4, 4, true}}) {
        SCOPED_TRACE(test.square);
        Own(owner, test.square, 1);
        MakeCurrent(Pupil());
        MoveTo(Pupil(), test.square);
        AskAbout(test.square, false);
        // One building doubles the basic royalty, and a right answer halves the result. With a
        // royalty of 10,000 the pupil owes 20,000 after a wrong answer and 10,000 after a right
        // one.
        const int rent = EstateNode(test.square)->DataInfo()->Royaltie * 2 / (test.halved ? 2 : 1);
        // Balances are read anew in each round because the first round's rent has already moved
        // money between the two players.
        const int pupilBefore = Pupil()->CurrentMoney();
        const int ownerBefore = owner->CurrentMoney();
        EstateNode(test.square)->PlayAction(Pupil());
        ASSERT_TRUE(Quiz()->Setting._option_root->activeSelf());
        EXPECT_EQ(Quiz()->Setting._options[2]->text, "셋");
        Answer(false, test.choice);
        EXPECT_EQ(Quiz()->Popup._correct->activeSelf(), test.halved);
        EXPECT_EQ(Quiz()->Popup._wrong->activeSelf(), !test.halved);
        EXPECT_EQ(Quiz()->Popup._answer->text, "정답: 둘, 넷") << "the right answer in words, right or wrong";
        Dismiss();
        ASSERT_TRUE(Estate()->IsOpend());
        EXPECT_EQ(Estate()->CurrentType(), eEstateWindowType::Pay);
        EXPECT_EQ(Estate()->Setting._pay_price->text, Money(rent));
        EXPECT_FALSE(Estate()->Setting._btn_hipath->activeSelf());  // no toll pass held
        TapButton(Estate()->Setting._pay_root.get(), "OnClick_Buy");
        EXPECT_FALSE(Estate()->IsOpend());
        EXPECT_EQ(Pupil()->CurrentMoney(), pupilBefore - rent);
        EXPECT_EQ(owner->CurrentMoney(), ownerBefore + rent);
    }
}

// The toll page cannot be closed away: its panel shows no close button (the buy and build pages
// do), and a pupil whose money does not cover the toll is told so before the pay tap, which pays
// nothing and closes the panel.
TEST_F(PupilWindowsScenarioTest, TheTollIsPaidOrWaivedNeverClosedAway) {
    struct Case {
        int money;
        bool affordable;
    };
    const int square = 7;
    FbPlayer* owner = Cpu(3);
    Own(owner, square, 2);
    // This is the full toll, owed in both rounds because both answer wrongly.
    const int rent = EstateNode(square)->Rent(false);
    // The second round is a single won short, the nearest balance that must be refused.
    for (const Case& test : std::vector<Case>{{1000000, true}, {rent - 1, false}}) {
        SCOPED_TRACE(test.money);
        MakeCurrent(Pupil());
        MoveTo(Pupil(), square);
        AskAbout(square, true);
        // Set before PlayAction, so that the toll page opens on this balance and picks its note
        // from it.
        Pupil()->_money = test.money;
        const int ownerBefore = owner->CurrentMoney();
        EstateNode(square)->PlayAction(Pupil());
        Answer(true, 2);  // X is wrong: the whole toll
        Dismiss();
        ASSERT_TRUE(Estate()->IsOpend());
        ASSERT_EQ(Estate()->CurrentType(), eEstateWindowType::Pay);
        EXPECT_FALSE(Estate()->Setting._btn_close->activeInHierarchy()) << "no close button on the toll page";
        EXPECT_EQ(Button(Estate()->sceneObject(), "OnClick_Close"), nullptr) << "nothing shown closes it";
        Estate()->OnClick_Close();  // nor does the handler, from anywhere
        ASSERT_TRUE(Estate()->IsOpend());
        EXPECT_EQ(Estate()->Setting._pay_note->text,
                  test.affordable ? FbWindow_RealEstate::kTollNote : FbWindow_RealEstate::kTollShortNote);
        TapButton(Estate()->Setting._pay_root.get(), "OnClick_Buy");
        EXPECT_FALSE(Estate()->IsOpend());
        EXPECT_EQ(Pupil()->CurrentMoney(), test.affordable ? test.money - rent : test.money);
        EXPECT_EQ(owner->CurrentMoney(), ownerBefore + (test.affordable ? rent : 0));
    }
    // The next page that may be closed has its close button again.
    Pupil()->_money = 1000000;
    MakeCurrent(Pupil());
    MoveTo(Pupil(), 1);
    AskAbout(1, true);
    EstateNode(1)->PlayAction(Pupil());
    Answer(true, 1);
    Dismiss();
    ASSERT_EQ(Estate()->CurrentType(), eEstateWindowType::Buy);
    EXPECT_TRUE(Estate()->Setting._btn_close->activeInHierarchy());
    Tap(Estate()->Setting._btn_close.get());
    EXPECT_FALSE(Estate()->IsOpend());
}

TEST_F(PupilWindowsScenarioTest, ATollPassWaivesTheRent) {
    const int square = 5;
    Own(Cpu(2), square, 0);
    MakeCurrent(Pupil());
    MoveTo(Pupil(), square);
    AskAbout(square, true);
    // Starting with two passes tells using one up (1 left) apart from clearing them all (0).
    Pupil()->_hipath = 2;
    const int ownerBefore = Cpu(2)->CurrentMoney();
    EstateNode(square)->PlayAction(Pupil());
    // A wrong answer makes the whole toll due, so the unchanged balances below come from the pass
    // and not from a discount.
    Answer(true, 2);  // X is wrong
    Dismiss();
    ASSERT_TRUE(Estate()->Setting._btn_hipath->activeInHierarchy());
    TapButton(Estate()->Setting._pay_root.get(), "OnClick_UseHipath");
    EXPECT_FALSE(Estate()->IsOpend());
    EXPECT_EQ(Pupil()->_hipath, 1);
    EXPECT_EQ(Pupil()->CurrentMoney(), 1000000);
    EXPECT_EQ(Cpu(2)->CurrentMoney(), ownerBefore);
}

TEST_F(PupilWindowsScenarioTest, BuildingOnOwnLandUpToTheHotelThenTheCompletePanel) {
    const int square = 7;
    Own(Pupil(), square, 0);
    MakeCurrent(Pupil());
    Pupil()->_money = 1000000;
    const int buy = EstateNode(square)->DataInfo()->Buy;
    // Ordered by building level: the page shows what would be built next, so bare land shows the
    // villa and two buildings show the hotel.
    const std::vector<Engine::Ref<Engine::Sprite>> icons = {
        Estate()->Setting._villa_icon, Estate()->Setting._building_icon, Estate()->Setting._hotel_icon};
    for (int level = 0; level < 3; ++level) {
        SCOPED_TRACE(level);
        EstateNode(square)->PlayAction(Pupil());
        ASSERT_TRUE(Estate()->IsOpend());
        EXPECT_FALSE(Quiz()->IsOpend());  // no quiz on one's own land
        EXPECT_TRUE(Estate()->Setting._build_root->activeSelf());
        EXPECT_EQ(Estate()->Setting._build_price->text, Money(buy));
        EXPECT_EQ(Estate()->Setting._build_img->sprite.get(), icons[static_cast<std::size_t>(level)].get());
        TapButton(Estate()->Setting._build_root.get(), "OnClick_Buy");
        EXPECT_FALSE(Estate()->IsOpend());
        EXPECT_EQ(EstateNode(square)->BuildingCount(), level + 1);
    }
    // Every stage costs as much as the land itself: with a price of 50,000, three stages leave
    // 850,000.
    EXPECT_EQ(Pupil()->CurrentMoney(), 1000000 - 3 * buy);
    // A fourth visit finds three buildings standing, so the panel has nothing left to sell and
    // shows the complete page.
    EstateNode(square)->PlayAction(Pupil());
    EXPECT_TRUE(Estate()->Setting._complete_root->activeSelf());
    EXPECT_FALSE(Estate()->Setting._build_root->activeSelf());
    TapButton(Estate()->Setting._complete_root.get(), "OnClick_Close");
    EXPECT_FALSE(Estate()->IsOpend());
}

TEST_F(PupilWindowsScenarioTest, EachGoldenKeyCardIsAppliedWhenThePupilConfirmsIt) {
    MoveTo(Pupil(), 3);
    FbWindow_Chance* chance = Scene()->Window_Chance();
    // A reference, not a copy: the loop writes the starting pot into the running game through it.
    auto& pot = Game()->Setting;
    struct Case {
        int card;
        int money;
        int salary;
        int hipath;
        int pot;
    };
    // Each row: what the pupil has after card k, starting from 100,000 won, salary 30,000, no
    // pass, a pot of 50,000 with a deposit of 10,000.
    const std::vector<Case> cases = {{0, 90000, 30000, 0, 50000},  {1, 120000, 30000, 0, 50000},
                                     {2, 110000, 30000, 0, 50000}, {3, 90000, 30000, 0, 60000},
                                     {4, 150000, 30000, 0, 0},     {5, 100000, 30000, 1, 50000},
                                     {6, 100000, 40000, 0, 50000}, {7, 100000, 20000, 0, 50000}};
    // Everything a card can change for the pupil and the pot is set again in each round, so no row
    // depends on the one before. Card 3 moves the 10,000 deposit from the pupil (90,000) to the
    // pot (60,000); card 4 hands over the whole pot (150,000 and 0).
    for (const Case& test : cases) {
        SCOPED_TRACE(test.card);
        Pupil()->_money = 100000;
        Pupil()->_salaly = 30000;
        Pupil()->_hipath = 0;
        pot._save_money = 10000;
        pot._current_save_money = 50000;
        // The computer player's money is not reset between rows, so its gain is measured as a
        // difference.
        const int other = Cpu(1)->CurrentMoney();
        chance->Open(test.card);
        ASSERT_TRUE(chance->IsOpend());
        EXPECT_EQ(Pupil()->CurrentMoney(), 100000);  // nothing happens before the pupil confirms
        TapButton(chance->sceneObject(), "OnClick_OK");
        EXPECT_FALSE(chance->IsOpend());
        EXPECT_EQ(Pupil()->CurrentMoney(), test.money);
        EXPECT_EQ(Pupil()->_salaly, test.salary);
        EXPECT_EQ(Pupil()->_hipath, test.hipath);
        EXPECT_EQ(pot._current_save_money, test.pot);
        // Card 2 pays the other player as well: both gain 10,000.
        EXPECT_EQ(Cpu(1)->CurrentMoney() - other, test.card == 2 ? 10000 : 0);
    }
    // Closed without confirming, a card does nothing.
    chance->Open(1);
    chance->OnClick_Close();
    // The last row left 100,000 and card 1 would have added 20,000, so an unchanged balance shows
    // that the effect hangs on the OK button.
    EXPECT_EQ(Pupil()->CurrentMoney(), 100000);
}

TEST_F(PupilWindowsScenarioTest, TheSavingsNoticeShowsThePotInTenThousandsAndThePayout) {
    auto* saving = Node<FbBoardNode_Saving>(16);
    auto& pot = Game()->Setting;
    // With a count of 3, two visits deposit 10,000 each and the third pays out instead of
    // depositing: 1,000,000 goes to 990,000, then 980,000, then back to 1,000,000.
    pot._save_count = 3;
    pot._save_money = 10000;
    pot._current_save_count = 0;
    pot._current_save_money = 0;
    FbWindow_Event* notice = Scene()->Window_Event();
    struct Visit {
        int page;
        int info;
        const char* text;
        int moneyAfter;
    };
    // The payout uses the second page and its own text field, and still names the 20,000 being
    // paid although the pot is then emptied.
    const std::vector<Visit> visits = {{0, 0, "쌓인 금액 : 1만원", 990000},
                                       {0, 0, "쌓인 금액 : 2만원", 980000},
                                       {1, 1, "쌓인 금액 : 2만원", 1000000}};
    for (const Visit& visit : visits) {
        SCOPED_TRACE(visit.text);
        saving->PlayAction(Pupil());
        ASSERT_TRUE(notice->IsOpend());
        EXPECT_TRUE(notice->Setting._bodies[static_cast<std::size_t>(visit.page)]->activeSelf());
        EXPECT_EQ(notice->Setting._title->text, "적금");
        EXPECT_EQ(notice->Setting._info[static_cast<std::size_t>(visit.info)]->text, visit.text);
        TapButton(notice->sceneObject(), "OnClick_Close");
        EXPECT_FALSE(notice->IsOpend());
        EXPECT_EQ(Pupil()->CurrentMoney(), visit.moneyAfter);
    }
    // The count is back at zero, so the next visit would begin a new round of deposits.
    EXPECT_EQ(pot._current_save_count, 0);
}

TEST_F(PupilWindowsScenarioTest, TravelGoesToTheSquareThePupilTaps) {
    const int target = 12;
    // The question is for the destination, not the travel square, and is supplied now because the
    // journey runs on into that square's action without a pause.
    AskAbout(target, true);
    MoveTo(Pupil(), 24);
    // The whole node action is run as a coroutine, since closing the notice is followed by the
    // pick, the move and the destination's own action.
    Game()->StartCoroutine(Game()->coroutine_NodeAction());
    host.RunFrames(2);
    FbWindow_Event* notice = Scene()->Window_Event();
    ASSERT_TRUE(notice->IsOpend());
    EXPECT_EQ(notice->Setting._title->text, "여행");
    EXPECT_TRUE(notice->Setting._bodies[2]->activeSelf());
    TapButton(notice->sceneObject(), "OnClick_Close");
    ASSERT_TRUE(host.RunUntil([&] { return Game()->IsPickingTravel(); }, 30));
    host.RunFrames(10);  // waiting on the pick: nothing moves by itself
    EXPECT_EQ(Pupil()->CurrentNodeIndex(), 24);
    Engine::Camera* camera = Engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    // Squares are picked on the board itself, not through a window button, so the square's world
    // position is turned into the screen point to click.
    const Engine::Vector3 point = camera->WorldToScreenPoint(Game()->GetNode(target)->Pos());
    script.AtNextFrame().Click({point.x, point.y});
    ASSERT_TRUE(host.RunUntil([&] { return Pupil()->CurrentNodeIndex() == target; }, 200));
    // The destination's square acts: an unowned estate asks its question.
    ASSERT_TRUE(host.RunUntil([&] { return Quiz()->IsOpend(); }, 30));
    EXPECT_EQ(Quiz()->CurrentQuestion()->City, EstateNode(target)->NodeName());
}

TEST_F(PupilWindowsScenarioTest, VacationNoticeThenTheEscapeThrow) {
    MoveTo(Pupil(), 8);
    Game()->StartCoroutine(Game()->coroutine_NodeAction());
    host.RunFrames(2);
    FbWindow_Vacation* vacation = Scene()->Window_Vacation();
    ASSERT_TRUE(vacation->IsOpend());
    EXPECT_EQ(vacation->Setting._info->text, "남은 턴 3/3");
    EXPECT_EQ(Pupil()->_turn_lock, 3);
    host.RunFrames(30);
    EXPECT_TRUE(vacation->IsOpend());  // the throw waits for the pupil
    TapButton(vacation->sceneObject(), "OnClick_Close");
    // The escape throw: a double frees the pawn, anything else keeps the lock.
    ASSERT_TRUE(host.RunUntil([&] { return Game()->DiceManager()->IsDiceFinish(); }, 600));
    // The dice settle before the turn routine has acted on them; a few more frames let it update
    // the lock.
    host.RunFrames(5);
    // The expected value follows the dice as they fell, so the check holds for either outcome. A
    // failed throw leaves the lock at 3 and does not count it down here.
    EXPECT_EQ(Pupil()->_turn_lock, Game()->DiceManager()->IsDouble() ? 0 : 3);
}

TEST_F(PupilWindowsScenarioTest, PauseStopsTimeAndResetWithTheQuizOpenLeavesNothingOpen) {
    FbWindow_BoardGame* hud = Scene()->Window_BoardGame();
    AskAbout(9, true);
    MoveTo(Pupil(), 9);
    Node<FbBoardNode_Estate>(9)->PlayAction(Pupil());
    Answer(true, 1);  // right: the explanation is up, the count is 1
    ASSERT_EQ(Game()->_correct_count, 1);
    // Kept for comparing addresses after the reset, which puts a new board in its place; it must
    // not be dereferenced from then on.
    FbBoardGame* before = Game();

    TapButton(hud->sceneObject(), "OnClick_Pause");
    EXPECT_TRUE(hud->_Popup_Pause->activeSelf());
    EXPECT_EQ(Engine::Time::timeScale(), 0.0f);
    const float timer = hud->Timer();
    host.RunFrames(60);
    // Exact equality is right here: at time scale 0 the frames add nothing to the timer.
    EXPECT_EQ(hud->Timer(), timer);
    TapButton(hud->_Popup_Pause.get(), "OnClick_Resume");
    EXPECT_FALSE(hud->_Popup_Pause->activeSelf());
    EXPECT_GT(Engine::Time::timeScale(), 0.0f);
    host.RunFrames(30);
    EXPECT_GT(hud->Timer(), timer);

    TapButton(hud->sceneObject(), "OnClick_Pause");
    TapButton(hud->_Popup_Pause.get(), "OnClick_Reset");
    host.RunFrames(3);
    ASSERT_NE(Game(), nullptr);
    EXPECT_NE(Game(), before);
    EXPECT_EQ(Game()->_correct_count, 0);
    EXPECT_FALSE(hud->_Popup_Pause->activeSelf());
    EXPECT_GT(Engine::Time::timeScale(), 0.0f);
    EXPECT_LT(hud->Timer(), 1.0f);
    for (bool open : {Quiz()->IsOpend(), Estate()->IsOpend(), Scene()->Window_Chance()->IsOpend(),
                      Scene()->Window_Event()->IsOpend(), Scene()->Window_Vacation()->IsOpend()}) {
        EXPECT_FALSE(open);
    }
    host.RunFrames(120);  // the old quiz routine is gone: nothing opens on the new board by itself
    EXPECT_FALSE(Estate()->IsOpend());
    EXPECT_EQ(Game()->_correct_count, 0);
}

TEST_F(PupilWindowsScenarioTest, LeavingForTheLobbyFromThePausePopup) {
    FbWindow_BoardGame* hud = Scene()->Window_BoardGame();
    // A card is left open on purpose, so that leaving has a window to close.
    Scene()->Window_Chance()->Open(0);
    TapButton(hud->sceneObject(), "OnClick_Pause");
    // On the pause popup this handler leaves for the lobby, while on the other windows here it
    // just closes the window.
    TapButton(hud->_Popup_Pause.get(), "OnClick_Close");
    // The stage is cleared within the tap itself; the change of scene is checked after some frames
    // have run.
    EXPECT_EQ(FbNetDataCenter::Stage, 0);
    host.RunFrames(5);
    EXPECT_EQ(KScene::Current(), FbRoot::Instance()->Scene_Lobby());
    EXPECT_EQ(Game(), nullptr);
    EXPECT_FALSE(Scene()->Window_Chance()->IsOpend());
    EXPECT_GT(Engine::Time::timeScale(), 0.0f);
    bool logged = false;
    // Looks through all captured info lines, as other messages may come before or after the one
    // for the close button.
    for (const std::string& line : log.Sink().Texts(Engine::LogLevel::Info)) {
        logged = logged || line.find("버튼 - 닫기") != std::string::npos;
    }
    EXPECT_TRUE(logged);
}

}  // namespace
}  // namespace Oskel::Pennyroad
