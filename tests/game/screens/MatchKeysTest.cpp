#include <filesystem>
#include <string>
#include <vector>

#include "framework/shell/KSoundManager.h"
#include "framework/shell/KUserOptions.h"
#include "game/screens/FbWindow_Options.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"
#include "platform/host/Application.h"
#include "platform/input/KeyCode.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Text.h"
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
    for (int k = 0; k < 5; ++k) {
        Key(Engine::KeyCode::Tab);
        walked.push_back(Selected());
    }
    // Only the popup's four choices, top to bottom, then round again.
    EXPECT_EQ(walked, (std::vector<std::string>{"Resume", "Reset", "Options", "Close", "Resume"}));
    ASSERT_TRUE(Engine::EventSystem::current()->focusRing().IsShown());
    Key(Engine::KeyCode::Return);
    EXPECT_FALSE(PausePopup()->activeSelf());
    EXPECT_EQ(Engine::Time::timeScale(), 1.0f);
    // With the popup gone the keys reach the heads-up again: the pause button, the roll.
    Key(Engine::KeyCode::Tab);
    EXPECT_NE(Selected(), "");
    EXPECT_NE(Selected(), "Resume");
}

// The options open from the pause popup and lie above it: Escape closes them first, then resumes.
// Their changes apply to the sound at once and are kept in the options file.
TEST_F(MatchKeysTest, TheOptionsOpenFromThePausePopupAndApplyAtOnce) {
    // A file of its own: the suite's other programs read the shared one while this one runs.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / "pennyroad-match-keys-options.conf";
    std::filesystem::remove(file);
    KUserOptions::SetFile(file);
    ASSERT_TRUE(StartMatch(1, 7));
    Key(Engine::KeyCode::Escape);
    Engine::SceneObject* hud = Scene()->Window_BoardGame()->sceneObject();
    TapButton(hud, "Open");
    auto* options = hud->GetComponentInChildren<FbWindow_Options>(true);
    ASSERT_NE(options, nullptr);
    ASSERT_TRUE(options->IsOpend());
    EXPECT_EQ(options->Setting._music->text, "100%");
    TapButton(options->sceneObject(), "OnClick_MusicDown");
    TapButton(options->sceneObject(), "OnClick_MusicDown");
    TapButton(options->sceneObject(), "OnClick_EffectDown");
    TapButton(options->sceneObject(), "OnClick_FocusPause");
    TapButton(options->sceneObject(), "OnClick_LargeText");
    EXPECT_EQ(options->Setting._large_text->text, "켜짐");
    EXPECT_EQ(Engine::Text::readerScale(), KUserOptions::kLargeTextScale);
    TapButton(options->sceneObject(), "OnClick_LargeText");
    EXPECT_EQ(Engine::Text::readerScale(), 1.0f);
    EXPECT_EQ(options->Setting._music->text, "80%");
    EXPECT_EQ(options->Setting._effect->text, "90%");
    EXPECT_EQ(options->Setting._focus_pause->text, "꺼짐");
    KSoundManager* sound = KSoundManager::Instance();
    ASSERT_NE(sound, nullptr);
    EXPECT_NEAR(sound->BgmAudio()->mixLevel, 0.8f, 1e-5f);
    EXPECT_NEAR(sound->EffectAudio()->mixLevel, 0.9f, 1e-5f);
    EXPECT_FLOAT_EQ(sound->BgmAudio()->volume, 0.2f);  // the game's own volume is left alone
    const KUserOptions kept = KUserOptions::Load(KUserOptions::File());
    EXPECT_NEAR(kept.MusicVolume, 0.8f, 1e-5f);
    EXPECT_NEAR(kept.EffectVolume, 0.9f, 1e-5f);
    EXPECT_FALSE(kept.PauseOnFocusLoss);

    Key(Engine::KeyCode::Escape);
    EXPECT_FALSE(options->IsOpend());
    EXPECT_TRUE(PausePopup()->activeSelf());
    Key(Engine::KeyCode::Escape);
    EXPECT_FALSE(PausePopup()->activeSelf());
    EXPECT_EQ(Engine::Time::timeScale(), 1.0f);
    std::filesystem::remove(file);
    KUserOptions::SetFile({});
}

// Losing the window's focus pauses the match when the options ask for it, and only then.
TEST_F(MatchKeysTest, LosingTheFocusPausesWhenTheOptionsAskForIt) {
    ASSERT_TRUE(StartMatch(1, 7));
    for (const bool pauses : {true, false}) {
        SCOPED_TRACE(pauses);
        KUserOptions::Current().PauseOnFocusLoss = pauses;
        Engine::Application::SetFocused(false);
        host.RunFrames(2);
        EXPECT_EQ(PausePopup()->activeSelf(), pauses);
        EXPECT_EQ(Engine::Time::timeScale(), pauses ? 0.0f : 1.0f);
        Engine::Application::SetFocused(true);
        host.RunFrames(2);
        EXPECT_EQ(PausePopup()->activeSelf(), pauses);  // back in focus, it waits for the player
        Scene()->Window_BoardGame()->OnClick_Resume();
        host.RunFrames(1);
    }
    KUserOptions::Current() = KUserOptions{};
}

}  // namespace
}  // namespace Oskel::Pennyroad
