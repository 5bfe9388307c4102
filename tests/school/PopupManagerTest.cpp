/*
 * Checks how PopupManager shows its single message box and runs the callbacks handed to PopupOpen.
 * The fixture starts the shipped session, whose object carries the popup, and the tests click its
 * buttons or call the button methods directly. The callbacks append to the calls list, which shows
 * what ran. The last test destroys the session to get a popup without a layout.
 */
#include <string>
#include <vector>

#include "SchoolSessionTest.h"
#include "school/PopupManager.h"

namespace Oskel::Pennyroad::Testing {
namespace {

using Engine::LogLevel;

class PopupManagerTest : public SchoolSessionTest {
protected:
    void SetUp() override {
        SchoolSessionTest::SetUp();
        StartSession();
        popup = PopupManager::Instance();
        // Instance() makes a bare popup when there is none, so this makes sure the tests use the
        // session's own.
        ASSERT_EQ(popup->sceneObject(), session);
    }
    Engine::SceneObject* Confirm() const { return At(session, "PopupCanvas/PopupBox/Panel/Confirm"); }
    Engine::SceneObject* Cancel() const { return At(session, "PopupCanvas/PopupBox/Panel/Cancel"); }

    PopupManager* popup = nullptr;
    std::vector<std::string> calls;
};

TEST_F(PopupManagerTest, ASecondOpenWhileShownKeepsTheFirstMessageAndItsCallback) {
    popup->PopupOpen(
        false, "first", [this] { calls.push_back("first"); }, nullptr);
    popup->PopupOpen(
        true, "second", [this] { calls.push_back("second"); }, [this] { calls.push_back("no"); });
    EXPECT_EQ(popup->message->text, "first");
    EXPECT_FALSE(Cancel()->activeSelf());
    // The screen is 1280 pixels wide, so its middle is at x = 640.
    EXPECT_NEAR(Engine::Testing::ScreenCentreOf(*Confirm()).x, 640.0f, 1.0f)
        << "alone, it stands in the middle";
    Click(Confirm());
    EXPECT_EQ(calls, std::vector<std::string>{"first"});
    EXPECT_FALSE(popup->IsShown()) << "the confirm button closes the popup after its callback";
    EXPECT_FALSE(popup->confirm) << "closing forgets the callbacks";
}

TEST_F(PopupManagerTest, TheCancelButtonShowsOnlyWhenAskedAndRunsItsCallback) {
    popup->PopupOpen(
        true, "정말 나갈까요?", [this] { calls.push_back("yes"); }, [this] { calls.push_back("no"); });
    ASSERT_TRUE(Cancel()->activeSelf());
    host.RunFrames(1);
    // The centres must be more than 200 pixels apart, with the confirm button on the left.
    EXPECT_LT(Engine::Testing::ScreenCentreOf(*Confirm()).x + 200.0f,
              Engine::Testing::ScreenCentreOf(*Cancel()).x)
        << "side by side";
    Click(Cancel());
    EXPECT_EQ(calls, std::vector<std::string>{"no"});
    EXPECT_FALSE(popup->IsShown());
}

TEST_F(PopupManagerTest, ANoneCallbackKeepsTheOneStoredBeforeAndTheButtonsDoNotClose) {
    popup->confirm = [this] { calls.push_back("earlier"); };
    // A null callback does not overwrite the stored one, so "earlier" is still in place for the
    // confirm button.
    popup->PopupOpen(false, "message", nullptr, nullptr);
    // Called directly, the method runs the callback and leaves the popup open; a click on the
    // button, as in the first test, also closes it.
    popup->ConfirmButton();
    popup->CancelButton();
    EXPECT_EQ(calls, std::vector<std::string>{"earlier"});
    EXPECT_TRUE(popup->IsShown());
    popup->ClosePopup();
    EXPECT_FALSE(popup->IsShown());
    // ClosePopup has cleared the callbacks, so this press runs nothing and the count stays at 1.
    popup->ConfirmButton();
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(PopupManagerTest, APopupWithoutLayoutSaysSoOnceAndShowsNothing) {
    Engine::Object::DestroyImmediate(session);
    PopupManager* bare = PopupManager::Instance();
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->sceneObject()->name(), "PopupManager");
    // The braces must reach the log as they are, not be taken for a format placeholder.
    bare->PopupOpen(false, "{0} first", nullptr, nullptr);
    bare->PopupOpen(false, "second", nullptr, nullptr);
    EXPECT_FALSE(bare->IsShown());
    // Two opens give one line, with the first message: the missing layout is reported once per
    // popup, not per call.
    EXPECT_EQ(Lines(LogLevel::Error),
              std::vector<std::string>{
                  "The popup has no layout (popupBox and message); it cannot show: {0} first"});
}

}  // namespace
}  // namespace Oskel::Pennyroad::Testing
