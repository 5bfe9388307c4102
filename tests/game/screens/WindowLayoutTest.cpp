/*
 * Loads the game's window layouts by prefab name and drives them with opens, clicks and simulated
 * frames, then reads back active flags, label texts, timer values and logged lines. The fixture's
 * base supplies the window, the child lookup, the click, the error list, the frame host and the
 * log. Bindings wake on activation, so tests activate or open a window and run a frame before
 * relying on them. The quiz text helpers at the end are called without an object and need no
 * scene.
 */
#include <string>
#include <vector>

#include "game/screens/FbClickBinding.h"
#include "game/screens/FbListItem_InventorySlot.h"
#include "game/screens/FbTurnUI.h"
#include "game/screens/FbWindow_BoardGame.h"
#include "game/screens/FbWindow_Chance.h"
#include "game/screens/FbWindow_Event.h"
#include "game/screens/FbWindow_Quiz.h"
#include "game/screens/FbWindow_RealEstate.h"
#include "game/screens/FbWindow_Vacation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "tests/support/WindowTestScene.h"

namespace Oskel::Pennyroad {
namespace {

using Testing::WindowTestScene;

// Adds nothing to the scene fixture; its name becomes the suite name of the TEST_F cases below.
class WindowLayoutTest : public WindowTestScene {};

// Every shipped layout builds, starts without an error, opens hidden (the heads-up excepted), and
// every button in it is wired to a handler that exists.
TEST_F(WindowLayoutTest, EveryLayoutLoadsWithEveryButtonWired) {
    struct Case {
        const char* prefab;
        bool startsShown;
        int buttons;  // buttons wired in the data (answer buttons are bound per question instead)
    };
    const std::vector<Case> cases = {
        {"FbWindow_BoardGame", true, 33}, {"FbWindow_RealEstate", false, 8}, {"FbWindow_Quiz", false, 4},
        {"FbWindow_Chance", false, 1},    {"FbWindow_Event", false, 1},      {"FbWindow_Vacation", false, 1},
        {"FbWindow_Result", false, 2},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.prefab);
        Engine::SceneObject* window = Window(test.prefab);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->activeSelf(), test.startsShown);
        window->SetActive(true);  // wake everything, as opening does
        host.RunFrames(1);
        // Passing true takes in bindings on inactive children as well, so the count below also
        // covers buttons on pages that are not showing.
        const auto bindings = window->GetComponentsInChildren<FbClickBinding>(true);
        int wired = 0;
        for (FbClickBinding* binding : bindings) {
            // A binding under a still inactive child has not woken yet, so being unbound is
            // accepted there. One that is active in the hierarchy must have found its handler by
            // now.
            EXPECT_TRUE(binding->IsBound() || !binding->sceneObject()->activeInHierarchy())
                << binding->sceneObject()->name() << " -> " << binding->Method;
            // The binding and its button have to sit on the same object, or there would be no
            // click for the binding to pass on.
            EXPECT_NE(binding->GetComponent<Engine::Button>(), nullptr) << binding->sceneObject()->name();
            ++wired;
        }
        // An exact count catches a button whose binding was dropped from the layout, which the
        // checks inside the loop cannot notice.
        EXPECT_EQ(wired, test.buttons);
        EXPECT_TRUE(Errors().empty()) << (Errors().empty() ? "" : Errors().front());
    }
}

// Relies on the vacation layout starting hidden: its binding is still asleep after loading, so the
// handler name can be swapped before it is looked up.
TEST_F(WindowLayoutTest, AWrongHandlerNameIsReportedOnceAndTheButtonDoesNothing) {
    Engine::SceneObject* window = Window("FbWindow_Vacation");
    ASSERT_NE(window, nullptr);
    auto* binding = At(window, "Panel/BtnOK")->GetComponent<FbClickBinding>();
    binding->Method = "OnClick_Nothing";  // before the binding wakes
    window->SetActive(true);
    host.RunFrames(1);
    EXPECT_FALSE(binding->IsBound());
    // One error after a full frame shows that the failed lookup is not reported again on update.
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors().front().find("OnClick_Nothing"), std::string::npos);
    // The same button closes the window when its handler is found, so a window that stays open
    // proves the click reached nothing.
    Click(At(window, "Panel/BtnOK"));
    EXPECT_TRUE(window->activeSelf());
}

// The savings and travel notices: page, title and the pot in 10,000-won units.
TEST_F(WindowLayoutTest, EventWindowShowsThePageTitleAndPot) {
    Engine::SceneObject* object = Window("FbWindow_Event");
    auto* window = object->GetComponent<FbWindow_Event>();
    using Type = FbWindow_Event::eEventType;
    // One opening of the window. The rows share a single window and run in order, so a label that
    // a row does not write still shows what an earlier row put there.
    struct Case {
        Type type;
        int value;
        int page;
        const char* title;
        const char* info0;
        const char* info1;
    };
    // Saving writes the first label (300000 / 10000 = 30) and leaves the second empty. Recept
    // writes the second and keeps the first. Travel writes neither, so both amounts remain.
    // Reordering the rows would change the expected texts.
    const std::vector<Case> cases = {
        {Type::Saving, 300000, 0, "적금", "쌓인 금액 : 30만원", ""},
        {Type::Recept, 500000, 1, "적금", "쌓인 금액 : 30만원", "쌓인 금액 : 50만원"},
        {Type::Travel, 0, 2, "여행", "쌓인 금액 : 30만원", "쌓인 금액 : 50만원"},  // info left alone
    };
    for (const Case& test : cases) {
        // Two rows share a title, so the page number is added to tell them apart in a failure
        // message.
        SCOPED_TRACE(test.title + std::to_string(test.page));
        window->Open(test.type, test.value);
        host.RunFrames(1);
        EXPECT_TRUE(window->IsOpend());
        // Exactly one of the three bodies may be active, which also proves that the page of the
        // previous row was hidden.
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(window->Setting._bodies[static_cast<std::size_t>(k)]->activeSelf(), k == test.page);
        }
        EXPECT_EQ(window->Setting._title->text, test.title);
        EXPECT_EQ(window->Setting._info[0]->text, test.info0);
        EXPECT_EQ(window->Setting._info[1]->text, test.info1);
        // Closing through the button makes the next row start from a closed window.
        Click(At(object, "Panel/BtnOK"));
        EXPECT_FALSE(window->IsOpend());
    }
}

TEST_F(WindowLayoutTest, VacationWindowShowsTheTurnsLeftAndNothingWithoutTurns) {
    Engine::SceneObject* object = Window("FbWindow_Vacation");
    auto* window = object->GetComponent<FbWindow_Vacation>();
    // Zero turns must leave the window closed, so this has to come before the first real opening.
    window->Open(0);
    EXPECT_FALSE(window->IsOpend());
    window->Open(3);
    host.RunFrames(1);
    EXPECT_TRUE(window->IsOpend());
    EXPECT_EQ(window->Setting._info->text, "남은 턴 3/3");
    // Opened again without closing: the text changes at once, with no frame in between, and the
    // total after the slash stays 3.
    window->Open(2);
    EXPECT_EQ(window->Setting._info->text, "남은 턴 2/3");
    Click(At(object, "Panel/BtnOK"));
    EXPECT_FALSE(window->IsOpend());
}

TEST_F(WindowLayoutTest, ChanceWindowShowsOnlyTheDrawnCardAndIgnoresCardsWithoutAPage) {
    auto* window = Window("FbWindow_Chance")->GetComponent<FbWindow_Chance>();
    // The loops below index up to 7, so a shorter list has to end the test here.
    ASSERT_EQ(window->_subwindows.size(), 8u);
    // These are the values just outside the valid range 0 to 7, one at each end.
    for (int card : {-1, 8}) {
        window->Open(card);
        EXPECT_FALSE(window->IsOpend()) << card;
    }
    // The window is not closed between cards, so each opening must also hide the page of the card
    // before it.
    for (int card = 0; card < 8; ++card) {
        window->Open(card);
        EXPECT_TRUE(window->IsOpend());
        EXPECT_EQ(window->ChanceType(), card);
        for (int k = 0; k < 8; ++k) {
            EXPECT_EQ(window->_subwindows[static_cast<std::size_t>(k)]->activeSelf(), k == card);
        }
    }
    window->OnClick_Close();
    EXPECT_FALSE(window->IsOpend());
}

TEST_F(WindowLayoutTest, HeadsUpTimerCountsGameTimeInMinutesAndSeconds) {
    // Fractions of a second are cut, not rounded: 59.7 stays at 0:59, and 125.4 is two minutes and
    // 5.4 seconds, shown as 2:05. Minutes do not roll over into hours, so 3600 seconds gives
    // 60:00.
    const std::vector<std::pair<float, const char*>> formats = {
        {0.0f, "0:00"}, {59.7f, "0:59"}, {60.0f, "1:00"}, {125.4f, "2:05"}, {3600.0f, "60:00"}};
    for (const auto& [seconds, shown] : formats) {
        EXPECT_EQ(FbWindow_BoardGame::FormatTimer(seconds), shown) << seconds;
    }
    Engine::SceneObject* object = Window("FbWindow_BoardGame");
    auto* window = object->GetComponent<FbWindow_BoardGame>();
    host.RunFrames(1254);  // 125.4 s in 0.1 s frames
    // The timer is a sum of many float steps, so it is compared within half a frame.
    EXPECT_NEAR(window->Timer(), 125.4f, 0.05f);
    EXPECT_EQ(window->BaseSetting.TimerGage->text, "2:05");
    // Stopped game time stops the timer.
    Engine::Time::SetTimeScale(0.0f);
    // Fifty frames are five seconds; a timer that ignored the time scale would now show 2:10.
    host.RunFrames(50);
    // The time scale is set through a static call, not on this window, so it is put back to 1 as
    // soon as the stopped frames have run.
    Engine::Time::SetTimeScale(1.0f);
    EXPECT_EQ(window->BaseSetting.TimerGage->text, "2:05");
    // Showing the window again starts it from 0.
    object->SetActive(false);
    // No frame runs before the check, so the reset has to happen during activation itself.
    object->SetActive(true);
    EXPECT_EQ(window->Timer(), 0.0f);
}

TEST_F(WindowLayoutTest, InventoryAddsRemovesAndSelectsSlots) {
    Engine::SceneObject* object = Window("FbWindow_BoardGame");
    auto* window = object->GetComponent<FbWindow_BoardGame>();
    host.RunFrames(1);
    ASSERT_EQ(window->Slots().size(), 2u);
    // One call on the inventory and its expected outcome. The steps build on each other, because
    // they all act on the same two slots.
    struct Step {
        const char* action;  // "add" or "remove"
        eItemType item;
        bool result;
        const char* logged;  // "" for no line
    };
    // Both slots start empty. Item1 and Item2 fill them, so the next add finds no room whatever
    // the item is. Removing Item1 works once and fails the second time, since no slot holds it any
    // more.
    const std::vector<Step> steps = {
        {"add", eItemType::None, false, "Item Exist.None"},  // an empty slot "holds" None
        {"add", eItemType::Item1, true, ""},
        {"add", eItemType::Item1, false, "Item Exist.Item1"},
        {"add", eItemType::Item2, true, ""},
        {"add", eItemType::Max, false, "Slot Full.Max"},
        {"remove", eItemType::Item1, true, ""},
        {"remove", eItemType::Item1, false, "Item Not Exist.Item1"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.action) + " " + step.logged);
        // Cleared before the call, so a matching line cannot be left over from an earlier step.
        log.Sink().Clear();
        const bool added =
            std::string(step.action) == "add" ? window->AddItem(step.item) : window->RemoveItem(step.item);
        EXPECT_EQ(added, step.result);
        const auto lines = log.Sink().Texts(Engine::LogLevel::Info);
        // A row with an empty string skips the log check; it does not demand that nothing was
        // logged.
        if (*step.logged) {
            ASSERT_FALSE(lines.empty());
            EXPECT_NE(lines.back().find(step.logged), std::string::npos) << lines.back();
        }
    }
    // A tap selects a slot, a second tap on it clears the selection, another slot takes it over.
    Engine::SceneObject* first = window->Slots()[0]->sceneObject();
    Engine::SceneObject* second = window->Slots()[1]->sceneObject();
    Click(first);
    // The selection is read through a static function and shared by the slots, which is why
    // selecting one can release another.
    EXPECT_EQ(FbListItem_InventorySlot::Selected(), window->Slots()[0].get());
    Click(first);
    EXPECT_EQ(FbListItem_InventorySlot::Selected(), nullptr);
    // Selects the first slot again, so that the next tap tests a handover from a selected slot and
    // not from an empty selection.
    Click(first);
    Click(second);
    EXPECT_EQ(FbListItem_InventorySlot::Selected(), window->Slots()[1].get());
}

TEST_F(WindowLayoutTest, TurnBannerShowsOnePictureForTwoAndAHalfSecondsAndTheLastCallWins) {
    Engine::SceneObject* hud = Window("FbWindow_BoardGame");
    host.RunFrames(1);
    // The instance can be reached although its object is inactive, so callers can show the banner
    // while it is hidden.
    FbTurnUI* banner = FbTurnUI::Instance();
    ASSERT_NE(banner, nullptr);
    EXPECT_FALSE(banner->sceneObject()->activeSelf());
    EXPECT_EQ(banner->sceneObject()->transform()->parent()->sceneObject(), hud);

    // Turns holds one picture per call: 0 for the player's own turn, 1 for the other's, 2 for a
    // double.
    banner->ActiveMyTurn();
    EXPECT_TRUE(banner->Turns[0]->activeSelf());
    EXPECT_FALSE(banner->Turns[1]->activeSelf());
    host.RunFrames(20);      // 2 s
    banner->ActiveDouble();  // restarts the fade
    EXPECT_TRUE(banner->Turns[2]->activeSelf());
    EXPECT_FALSE(banner->Turns[0]->activeSelf());
    // Four seconds have now passed since the first call but two since the second. A banner still
    // visible at nearly full alpha proves that the first countdown was dropped.
    host.RunFrames(20);
    EXPECT_TRUE(banner->sceneObject()->activeSelf());
    EXPECT_GT(banner->canvasGroup->alpha, 0.9f);
    host.RunFrames(7);  // 2.7 s after the last call
    EXPECT_FALSE(banner->sceneObject()->activeSelf());
    EXPECT_LT(banner->canvasGroup->alpha, 0.01f);
    // Showing it after a complete fade checks that a hidden banner can be brought back.
    banner->ActiveOtherTurn();
    host.RunFrames(2);
    EXPECT_TRUE(banner->sceneObject()->activeSelf());
    EXPECT_TRUE(banner->Turns[1]->activeSelf());
}

TEST(FbWindow_QuizText, CityIsMarkedRedQuotesGoAndAnswerDigitsCount) {
    // Quotation marks are removed and each occurrence of the city is wrapped, including two that
    // touch. With an empty city the quotes still go, but nothing is marked.
    EXPECT_EQ(FbWindow_Quiz::MarkCity("\"서울\"은 서울이다", "서울"),
              "<color=red>서울</color>은 <color=red>서울</color>이다");
    EXPECT_EQ(FbWindow_Quiz::MarkCity("서울서울", "서울"), "<color=red>서울</color><color=red>서울</color>");
    EXPECT_EQ(FbWindow_Quiz::MarkCity("어느 \"도시\"일까요?", ""), "어느 도시일까요?");
    EXPECT_EQ(FbWindow_Quiz::MarkCity("red", "red"),
              "<color=red>red</color>");  // the markup is not rescanned
    struct Case {
        const char* answer;
        int choice;
        bool right;
    };
    // The answer lists the right choices by digit: "1,3" accepts 1 and 3 but not 2, and an empty
    // answer accepts no choice.
    for (const Case& test : std::vector<Case>{{"1,3", 1, true},
                                              {"1,3", 2, false},
                                              {"1,3", 3, true},
                                              {"2", 1, false},
                                              {"2", 2, true},
                                              {"", 1, false},
                                              {"4", 4, true}}) {
        EXPECT_EQ(FbWindow_Quiz::IsRight(test.answer, test.choice), test.right) << test.answer << test.choice;
    }
}

}  // namespace
}  // namespace Oskel::Pennyroad
