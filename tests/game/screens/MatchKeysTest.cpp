#include <string>
#include <vector>

#include "platform/core/Time.h"
#include "platform/input/KeyCode.h"
#include "platform/ui/EventSystem.h"
#include "tests/support/MatchTestScene.h"

namespace Oskel::Pennyroad {
namespace {

// The match played from the keyboard alone: real key events through the scripted input, on the
// shipped game.
class MatchKeysTest : public Testing::MatchTestScene {
protected:
    void Key(Engine::KeyCode key) {
        script.AtNextFrame().KeyPress(key);
        host.RunFrames(2);
    }
    Engine::SceneObject* PausePopup() const { return Scene()->Window_BoardGame()->_Popup_Pause.get(); }
    std::string Selected() const {
        const Engine::SceneObject* selected = Engine::EventSystem::current()->currentSelectedGameObject();
        return selected ? selected->name() : "";
    }
};

TEST_F(MatchKeysTest, SpaceRollsAndEscapePausesAndResumes) {
    ASSERT_TRUE(StartMatch(1, 7));
    ASSERT_TRUE(host.RunUntil([&] { return Game()->IsWaitingForRoll(); }, 600));
    Engine::SceneObject* dice = Scene()->Window_BoardGame()->BaseSetting._btn_dice.get();
    ASSERT_TRUE(dice->activeInHierarchy());

    // Escape pauses: the popup shows and game time stops; the roll is out of reach behind it, so
    // Space does nothing; Escape again resumes.
    Key(Engine::KeyCode::Escape);
    ASSERT_TRUE(PausePopup()->activeSelf());
    EXPECT_EQ(Engine::Time::timeScale(), 0.0f);
    Key(Engine::KeyCode::Space);
    EXPECT_TRUE(Game()->IsWaitingForRoll());
    Key(Engine::KeyCode::Escape);
    EXPECT_FALSE(PausePopup()->activeSelf());
    EXPECT_EQ(Engine::Time::timeScale(), 1.0f);

    Key(Engine::KeyCode::Space);
    EXPECT_FALSE(Game()->IsWaitingForRoll());
    EXPECT_FALSE(dice->activeSelf());
    EXPECT_TRUE(Errors().empty()) << (Errors().empty() ? "" : Errors().front());
}

TEST_F(MatchKeysTest, TheKeysStayInThePausePopupAndEnterPressesTheFocusedButton) {
    ASSERT_TRUE(StartMatch(1, 7));
    ASSERT_TRUE(host.RunUntil([&] { return Game()->IsWaitingForRoll(); }, 600));
    Key(Engine::KeyCode::Escape);
    ASSERT_TRUE(PausePopup()->activeSelf());
    std::vector<std::string> walked;
    for (int k = 0; k < 4; ++k) {
        Key(Engine::KeyCode::Tab);
        walked.push_back(Selected());
    }
    // Only the popup's three choices, top to bottom, then round again.
    EXPECT_EQ(walked, (std::vector<std::string>{"Resume", "Reset", "Close", "Resume"}));
    ASSERT_TRUE(Engine::EventSystem::current()->focusRing().IsShown());
    Key(Engine::KeyCode::Return);
    EXPECT_FALSE(PausePopup()->activeSelf());
    EXPECT_EQ(Engine::Time::timeScale(), 1.0f);
    // With the popup gone the keys reach the heads-up again: the pause button, the roll.
    Key(Engine::KeyCode::Tab);
    EXPECT_NE(Selected(), "");
    EXPECT_NE(Selected(), "Resume");
}

}  // namespace
}  // namespace Oskel::Pennyroad
