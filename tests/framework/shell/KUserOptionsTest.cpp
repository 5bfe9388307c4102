/*
 * Checks how the user options are stored: saved values read back, damaged files fall back to the
 * defaults with one logged error, and places that cannot be read or written fail without a crash.
 * Each test works in its own temporary folder and counts errors through the log capture. The last
 * test follows the stored volumes into a newly created sound manager.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/shell/KSoundManager.h"
#include "framework/shell/KUserOptions.h"
#include "platform/audio/AudioSource.h"
#include "platform/host/HeadlessHost.h"
#include "platform/log/ScopedLogCapture.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneObject.h"

#include <gtest/gtest.h>

namespace Oskel {
namespace {

class KUserOptionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("pennyroad-options-" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Removes what an interrupted run may have left, since the tests depend on which files
        // exist.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // Only the outer folder is created, so the first Save has to make the pennyroad folder
        // itself.
        file = folder / "pennyroad" / "options.conf";
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    void WriteFile(const std::string& text) {
        std::filesystem::create_directories(file.parent_path());
        // The temporary stream replaces any earlier content and closes at the end of this
        // statement, so the text is written before Load opens the file.
        std::ofstream(file) << text;
    }
    std::vector<std::string> Errors() const { return log.Sink().Texts(Engine::LogLevel::Error); }

    Engine::ScopedLogCapture log;
    std::filesystem::path folder;
    std::filesystem::path file;
};

TEST_F(KUserOptionsTest, SavedOptionsReadBackAndNoTemporaryFileIsLeft) {
    EXPECT_EQ(KUserOptions::Load(file), KUserOptions{});  // no file yet: the defaults, quietly
    KUserOptions chosen;
    chosen.MusicVolume = 0.3f;
    chosen.EffectVolume = 0.0f;
    chosen.LargeText = true;
    chosen.PauseOnFocusLoss = false;
    ASSERT_TRUE(chosen.Save(file));  // the folder is made
    const KUserOptions read = KUserOptions::Load(file);
    EXPECT_NEAR(read.MusicVolume, 0.3f, 1e-6f);
    EXPECT_EQ(read.EffectVolume, 0.0f);
    EXPECT_TRUE(read.LargeText);
    EXPECT_FALSE(read.PauseOnFocusLoss);
    // Exactly one entry in the folder means that only the options file remains after saving.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file.parent_path()),
                            std::filesystem::directory_iterator()),
              1);
    chosen.MusicVolume = 0.5f;
    ASSERT_TRUE(chosen.Save(file));  // over the old one
    EXPECT_NEAR(KUserOptions::Load(file).MusicVolume, 0.5f, 1e-6f);
    EXPECT_TRUE(Errors().empty());
}

// Each damaged file: one error naming the file, and every option at its default.
TEST_F(KUserOptionsTest, ADamagedFileGivesOneErrorAndTheDefaults) {
    // Some cases put a valid line before a bad one: a single fault discards the whole file, not
    // just its line. The last case passes its length because a zero byte would otherwise end the
    // string at once.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"not a key = value line", "music_volume = 0.5\nloud\n"},
        {"a volume above 1", "music_volume = 1.5\n"},
        {"a negative volume", "effect_volume = -0.1\n"},
        {"not a number", "effect_volume = loud\n"},
        {"a number with more after it", "music_volume = 0.5x\n"},
        {"not a number at all", "music_volume = nan\n"},
        {"a switch that is neither", "pause_on_focus_loss = yes\n"},
        {"an unknown key", "music_volume = 0.5\nsize = 3\n"},
        {"binary garbage", std::string("\x00\xff\xfe=\x01", 5)},
    };
    for (const auto& [what, text] : cases) {
        SCOPED_TRACE(what);
        // Captured errors add up, so they are cleared to make the count below belong to this case
        // alone.
        log.Sink().Clear();
        WriteFile(text);
        EXPECT_EQ(KUserOptions::Load(file), KUserOptions{});
        const auto errors = Errors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors.front().find(file.string()), std::string::npos);
    }
    // Comments, blank lines and spaces are fine.
    log.Sink().Clear();
    WriteFile(
        "# mine\n\n  music_volume=0.25  \neffect_volume = 1\nlarge_text = false\npause_on_focus_loss = "
        "true\n");
    EXPECT_NEAR(KUserOptions::Load(file).MusicVolume, 0.25f, 1e-6f);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(KUserOptionsTest, AnUnreadableOrUnwritablePlaceIsAnErrorNotACrash) {
    // A folder where the file should be: it cannot be read, nor written over.
    std::filesystem::create_directories(file);
    EXPECT_EQ(KUserOptions::Load(file), KUserOptions{});
    // The failed read logs one error and the failed save a second, so the total below is two.
    EXPECT_EQ(Errors().size(), 1u);
    EXPECT_FALSE(KUserOptions{}.Save(file));
    EXPECT_EQ(Errors().size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));
    // An empty path makes Save answer false.
    EXPECT_FALSE(KUserOptions{}.Save({}));
}

// The volumes chosen in one run are the sound manager's levels in the next.
TEST_F(KUserOptionsTest, TheSoundManagerWakesWithTheKeptLevels) {
    KUserOptions kept;
    kept.MusicVolume = 0.3f;
    kept.EffectVolume = 0.6f;
    ASSERT_TRUE(kept.Save(file));
    // The manager takes its levels as it wakes, so the file must be set before AddComponent.
    KUserOptions::SetFile(file);
    Engine::Runtime runtime;
    Engine::HeadlessHost host{runtime, 0.1};
    auto* sound = Engine::SceneObject::Create("Sound")->AddComponent<KSoundManager>();
    // The setting is static, so it is cleared for later tests; the manager already has its levels
    // by now.
    KUserOptions::SetFile({});
    // The music volume goes to both music channels, and the effect volume to the effect channel
    // and the three environment channels.
    EXPECT_NEAR(sound->BgmAudio()->mixLevel, 0.3f, 1e-6f);
    EXPECT_NEAR(sound->BgmAudio2()->mixLevel, 0.3f, 1e-6f);
    for (const Engine::AudioSource* channel :
         {sound->EnvAudio(), sound->EnvAudio2(), sound->EnvAudio3(), sound->EffectAudio()}) {
        EXPECT_NEAR(channel->mixLevel, 0.6f, 1e-6f);
    }
    EXPECT_TRUE(Errors().empty());
}

}  // namespace
}  // namespace Oskel
