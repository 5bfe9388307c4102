/*
 * Checks the sound manager against an audio backend that records what each channel is asked to do.
 * Every test gets its own temporary copy of the shipped sounds, a runtime and a manager, then
 * calls play and stop methods, steps the host in 0.1 s frames, and filters the records by channel
 * and kind. The folder and the backend choice have to be in place before the runtime is built.
 * Music, cross-fades, environment channels and cached or asynchronous effects are each followed
 * through volumes, record counts and returned clips.
 */
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "framework/shell/KAssetManager.h"
#include "framework/shell/KEngineBase.h"
#include "framework/shell/KSoundManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/host/HeadlessHost.h"
#include "platform/log/ScopedLogCapture.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "platform/tasks/Task.h"
#include "tests/support/ShippedResources.h"

#include <gtest/gtest.h>

namespace Oskel {
namespace {

namespace fs = std::filesystem;
using Engine::AudioPlayRecord;
using Kind = AudioPlayRecord::Kind;

/// A resource folder for one test, filled with the game's own clips plus an environment clip and an
/// effect that only exists as a synchronous one; the previous folder comes back at the end.
class SoundFolder {
public:
    // The previous folder is read in the initializer list, before SetFolder replaces it at the end
    // of the body.
    SoundFolder() : previous_(Engine::Resources::Folder()) {
        const fs::path source = Engine::Testing::ShippedResourceFolder();
        // The test's name is part of the path, so two tests of this suite do not work in the same
        // folder.
        path_ = fs::temp_directory_path() /
                ("ksound-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears leftovers first, because copy_file without an overwrite option fails on a target
        // that exists.
        fs::remove_all(path_);
        // copy_file does not create directories, so Sound/Env has to exist before Rain.ogg is
        // copied into it.
        fs::create_directories(path_ / "Sound/Env");
        fs::copy(source / "Sound", path_ / "Sound", fs::copy_options::recursive);
        fs::copy_file(source / "Sfx_Button_Touch.ogg", path_ / "Sfx_Button_Touch.ogg");
        // Rain is the game music under another name, which gives the environment channels a clip
        // to load.
        fs::copy_file(source / "Sound/BGM/Game.ogg", path_ / "Sound/Env/Rain.ogg");
        // A copy of Coin placed only under Sound/Etc, where the synchronous lookup finds effects
        // but the asynchronous one does not.
        fs::copy_file(source / "Sound/Etc/Coin.ogg", path_ / "Sound/Etc/OnlySync.ogg");
        Engine::Resources::SetFolder(path_);
    }
    ~SoundFolder() {
        // The old folder is set again before the temporary one is deleted, so the resource folder
        // does not point at a removed path.
        Engine::Resources::SetFolder(previous_);
        // With an error code, a failed removal is reported there instead of being thrown out of
        // the destructor.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    // A copy would delete the same folder and restore the setting a second time.
    SoundFolder(const SoundFolder&) = delete;
    SoundFolder& operator=(const SoundFolder&) = delete;

    const fs::path& path() const { return path_; }

private:
    fs::path previous_;
    fs::path path_;
};

/// Made before the runtime, so its audio system picks the recording backend.
struct NullAudioChoice {
    // The last argument replaces a value that is already set, so the test's choice wins over the
    // caller's environment.
    NullAudioChoice() { setenv("PENNYROAD_AUDIO", "null", 1); }
};

class KSoundManagerTest : public ::testing::Test {
protected:
    // The members below are complete when this body runs, so the runtime exists before the
    // manager's object is created. The statics are set before AddComponent, so the manager wakes
    // with them.
    KSoundManagerTest() {
        KEngineBase::Sound = true;
        KSoundManager::EffectBasePath = ".";
        KAssetManager::DefaultAssetType = eAssetType::EngineResources;
        sound_ = Engine::SceneObject::Create("SoundManager")->AddComponent<KSoundManager>();
    }
    // These switches are process-wide, so they are set back for the tests that follow.
    ~KSoundManagerTest() override {
        KEngineBase::Sound = true;
        KAssetManager::DefaultAssetType = eAssetType::AddressableAsset;
    }

    // Dereferences the pointer directly, so it relies on the runtime having been started with the
    // recording backend.
    Engine::NullAudioBackend& Backend() { return *Engine::AudioSystem::Current().nullBackend(); }
    /// What one channel was asked to do, oldest first.
    std::vector<AudioPlayRecord> Records(Engine::AudioSource* channel, Kind kind) {
        // The result is a copy: it does not grow with later frames, so a test fetches the records
        // again after running more of them.
        std::vector<AudioPlayRecord> found;
        for (const AudioPlayRecord& record : Backend().records()) {
            if (record.voice == channel->voice() && record.kind == kind) {
                found.push_back(record);
            }
        }
        return found;
    }

    /// Runs frames until `done` holds; the load behind it decodes on a worker, so real time passes
    /// between frames. Gives up after about five seconds.
    bool RunUntil(const std::function<bool()>& done) {
        // The condition is checked before the first frame, so work that is already finished costs
        // no frame and no sleep.
        for (int frame = 0; frame < 5000 && !done(); ++frame) {
            host_.RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Asks once more, so a condition met in the very last frame still counts.
        return done();
    }

    // The order matters: the folder and the backend choice must exist before the runtime starts.
    // On the way out the runtime is destroyed first and the sound folder last.
    SoundFolder folder_;
    NullAudioChoice nullAudio_;
    Engine::ScopedLogCapture log_;
    Engine::Runtime runtime_;
    // One frame is 0.1 s of game time, and the frame counts in the tests rest on it: ten frames
    // are one second.
    Engine::HeadlessHost host_{runtime_, 0.1};
    KSoundManager* sound_ = nullptr;
};

TEST_F(KSoundManagerTest, CreationRecordsTheInstanceAndAddsSixQuietChannelsInOrder) {
    EXPECT_EQ(KSoundManager::Instance(), sound_);
    const std::vector<Engine::AudioSource*> channels =
        sound_->sceneObject()->GetComponents<Engine::AudioSource>();
    // The second music channel comes fifth, after the three environment channels, so this list
    // does not follow the grouping by use.
    const std::vector<Engine::AudioSource*> expected = {sound_->BgmAudio(),  sound_->EnvAudio(),
                                                        sound_->EnvAudio2(), sound_->EnvAudio3(),
                                                        sound_->BgmAudio2(), sound_->EffectAudio()};
    EXPECT_EQ(channels, expected);
    // Gives a channel that would start by itself two frames to do so before the records are
    // checked.
    host_.RunFrames(2);
    EXPECT_TRUE(Backend().records().empty()) << "no channel may play on its own";
}

TEST_F(KSoundManagerTest, TheSameMusicStartsOnceUntilStopped) {
    sound_->PlayBGM("Game");
    // Asking for the music that is already playing is ignored, so the record count below stays at
    // one.
    sound_->PlayBGM("Game");
    host_.RunFrames(1);
    ASSERT_EQ(Records(sound_->BgmAudio(), Kind::Play).size(), 1u);
    const AudioPlayRecord first = Records(sound_->BgmAudio(), Kind::Play)[0];
    EXPECT_EQ(first.clip, "Game");
    EXPECT_TRUE(first.loop);
    EXPECT_FLOAT_EQ(first.volume, 0.2f);

    sound_->StopBGM();
    EXPECT_FALSE(sound_->BgmAudio()->isPlaying());
    // Stopping clears the remembered name, and that lets the same music start again below.
    EXPECT_EQ(sound_->PrevBgmName(), "");
    sound_->PlayBGM("Game", false);
    const auto plays = Records(sound_->BgmAudio(), Kind::Play);
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_FALSE(plays[1].loop);
}

TEST_F(KSoundManagerTest, UnknownMusicChangesNothing) {
    sound_->PlayBGM("Lobby");
    // A name that cannot be loaded must leave the running music, its name and its single play
    // record as they were.
    sound_->PlayBGM("NoSuchMusic");
    EXPECT_EQ(sound_->PrevBgmName(), "Lobby");
    EXPECT_TRUE(sound_->BgmAudio()->isPlaying());
    EXPECT_EQ(Records(sound_->BgmAudio(), Kind::Play).size(), 1u);
    EXPECT_FALSE(sound_->LoadBGM("NoSuchMusic"));
    EXPECT_TRUE(sound_->LoadBGM("MainBGM"));
}

// Waking reads no music: each music plays what its file holds when it is first played (here the
// 24 s game music, put in place of the longer ones after the manager woke).
TEST_F(KSoundManagerTest, MusicIsReadWhenFirstPlayedNotWhenTheManagerWakes) {
    for (const std::string name : {"MainBGM", "BattleBGM"}) {
        SCOPED_TRACE(name);
        const fs::path music = folder_.path() / "Sound/BGM";
        // The file is replaced after the manager woke but before its first play. The clip then
        // carries the requested name with the length of Game.ogg, which shows that it was read at
        // play time.
        fs::copy_file(music / "Game.ogg", music / (name + ".ogg"), fs::copy_options::overwrite_existing);
        sound_->PlayBGM(name);
        ASSERT_TRUE(sound_->BgmAudio()->clip);
        EXPECT_EQ(sound_->BgmAudio()->clip->name(), name);
        EXPECT_FLOAT_EQ(sound_->BgmAudio()->clip->length(), 24.0f);
    }
}

TEST_F(KSoundManagerTest, CrossFadeCarriesTheOldMusicOnAndCutsItAtTheTargetVolume) {
    sound_->PlayBGM("Lobby");
    host_.RunFrames(10);  // a second into the lobby music
    // Kept to show that the old music goes on from this position on the second channel instead of
    // restarting.
    const float playedFor = sound_->BgmAudio()->time();
    ASSERT_GT(playedFor, 0.5f);

    sound_->PlayBGM("Game", true, true);
    Engine::AudioSource* outgoing = sound_->BgmAudio2();
    ASSERT_TRUE(outgoing->clip);
    EXPECT_EQ(outgoing->clip->name(), "Lobby");
    EXPECT_FLOAT_EQ(outgoing->volume, 0.2f);
    EXPECT_NEAR(outgoing->time(), playedFor, 0.01f);
    EXPECT_TRUE(outgoing->isPlaying());
    // The new music begins at half of its target of 0.2, while the old one starts from its full
    // 0.2.
    EXPECT_FLOAT_EQ(sound_->BgmAudio()->volume, 0.1f);
    EXPECT_EQ(sound_->BgmAudio()->clip->name(), "Game");

    host_.RunFrames(1);  // 0.1 s: half way
    EXPECT_TRUE(sound_->FadeInOutBGM());
    // Both volumes move by 0.05 per 0.1 s frame: the new music goes from 0.1 to 0.15 and the old
    // from 0.2 to 0.15.
    EXPECT_NEAR(sound_->BgmAudio()->volume, 0.15f, 1e-5f);
    EXPECT_NEAR(outgoing->volume, 0.15f, 1e-5f);
    EXPECT_TRUE(outgoing->isPlaying());

    host_.RunFrames(2);  // past 0.2 s whichever way the float sum rounds
    EXPECT_FALSE(sound_->FadeInOutBGM());
    // The old music is cut off once the new one reaches 0.2; it does not fade down to silence.
    EXPECT_FALSE(outgoing->isPlaying());
    EXPECT_GE(sound_->BgmAudio()->volume, 0.2f);
    // A rounding error can cost one extra step of 0.05, so the volume may end at about 0.25
    // instead of 0.2.
    EXPECT_LE(sound_->BgmAudio()->volume, 0.251f);
    EXPECT_TRUE(sound_->BgmAudio()->isPlaying());
}

TEST_F(KSoundManagerTest, CrossFadeWithoutMusicUsesNoSecondChannel) {
    sound_->PlayBGM("Game", true, true);
    EXPECT_FLOAT_EQ(sound_->BgmAudio()->volume, 0.1f);
    host_.RunFrames(3);
    EXPECT_FALSE(sound_->FadeInOutBGM());
    // With nothing playing there is no music to carry over, so only the new one fades in, again
    // from 0.1.
    EXPECT_TRUE(Records(sound_->BgmAudio2(), Kind::Play).empty());
    EXPECT_GE(sound_->BgmAudio()->volume, 0.2f);
}

TEST_F(KSoundManagerTest, VolumeScalesEffectsButNotMusic) {
    sound_->set_volume(0.5f);
    EXPECT_FLOAT_EQ(sound_->EffectAudio()->volume, 0.5f);
    EXPECT_FLOAT_EQ(sound_->EnvAudio3()->volume, 0.5f);
    EXPECT_FLOAT_EQ(sound_->BgmAudio2()->volume, 1.0f) << "the outgoing music channel keeps its volume";

    ASSERT_NE(sound_->PlayEffectSync("Coin", 1.0f), nullptr);
    const auto shots = Records(sound_->EffectAudio(), Kind::OneShot);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].clip, "Coin");
    EXPECT_FLOAT_EQ(shots[0].volume, 0.5f);
    // The scale sent with a shot is the call's volume times the manager's: 1.0 × 0.5 here, and 0.5
    // × 0.5 = 0.25 for Dice below.
    EXPECT_FLOAT_EQ(shots[0].volumeScale, 0.5f);
    EXPECT_FALSE(sound_->EffectAudio()->loop);

    // The third argument of -1 turns looping on for the effect channel; the call above leaves it
    // off.
    sound_->PlayEffectSync("Dice", 0.5f, -1);
    EXPECT_TRUE(sound_->EffectAudio()->loop);
    EXPECT_FLOAT_EQ(Records(sound_->EffectAudio(), Kind::OneShot).back().volumeScale, 0.25f);

    sound_->PlayBGM("Lobby");
    // Music still starts at 0.2 although the manager's volume is 0.5.
    EXPECT_FLOAT_EQ(sound_->BgmAudio()->volume, 0.2f);
}

TEST_F(KSoundManagerTest, EffectsAreCachedAndUnknownOnesAreTriedAgain) {
    Engine::AudioClip* coin = sound_->getEffectSound("Coin");
    ASSERT_NE(coin, nullptr);
    // The second lookup returns the same pointer, so the clip comes from the cache.
    EXPECT_EQ(sound_->getEffectSound("Coin"), coin);
    EXPECT_EQ(sound_->PlayEffectSync("Missing"), nullptr);
    EXPECT_EQ(sound_->PlayEffectSync(""), nullptr);
    EXPECT_TRUE(Records(sound_->EffectAudio(), Kind::OneShot).empty());
    EXPECT_TRUE(log_.Sink().Texts(Engine::LogLevel::Error).empty()) << "a missing effect is not an error";
}

TEST_F(KSoundManagerTest, TheThirdEnvironmentChannelRetriggersUntilStopped) {
    host_.RunFrames(1);
    // 0.45 s keeps the test off the boundary, whichever way the sum of 0.1 s frames rounds.
    ASSERT_NE(sound_->PlayEnvBGM3("Rain", 0.45f, 0.5f), nullptr);
    const auto first = Records(sound_->EnvAudio3(), Kind::Play);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_FALSE(first[0].loop);
    EXPECT_FLOAT_EQ(first[0].volume, 0.5f);

    host_.RunFrames(4);  // 0.4 s later: not yet
    EXPECT_EQ(Records(sound_->EnvAudio3(), Kind::Play).size(), 1u);
    // The fifth frame brings the sum to 0.5 s, past the 0.45 s interval, and causes the second
    // play.
    host_.RunFrames(1);
    auto plays = Records(sound_->EnvAudio3(), Kind::Play);
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_FLOAT_EQ(plays[1].volume, 1.0f) << "the re-trigger plays at full scale";
    // The wait starts over at each re-trigger, so five more frames are needed for the third play.
    host_.RunFrames(5);
    EXPECT_EQ(Records(sound_->EnvAudio3(), Kind::Play).size(), 3u);

    sound_->StopEnvBGM();
    // 1.2 s is more than two intervals, enough for further plays if the stop had left the timer
    // running.
    host_.RunFrames(12);
    EXPECT_EQ(Records(sound_->EnvAudio3(), Kind::Play).size(), 3u);
    EXPECT_FALSE(sound_->EnvAudio3()->isPlaying());
}

TEST_F(KSoundManagerTest, LoopingEnvironmentChannelsLogTheFirstLoad) {
    ASSERT_NE(sound_->PlayEnvBGM("Rain"), nullptr);
    ASSERT_NE(sound_->PlayEnvBGM2("Rain", 0.5f), nullptr);
    EXPECT_EQ(sound_->PlayEnvBGM("NoSuchEnv"), nullptr);
    EXPECT_TRUE(sound_->EnvAudio()->loop);
    EXPECT_TRUE(sound_->EnvAudio2()->loop);
    EXPECT_FLOAT_EQ(sound_->EnvAudio2()->volume, 0.5f);
    // Two channels play the same clip, but the load line may appear only once: the second request
    // reuses what the first loaded.
    int loads = 0;
    for (const std::string& line : log_.Sink().Texts(Engine::LogLevel::Info)) {
        loads += line.find("Load EnvSound:Rain") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(loads, 1);
    host_.RunFrames(50);
    EXPECT_EQ(Records(sound_->EnvAudio(), Kind::Play).size(), 1u) << "looping channels are not re-triggered";
}

TEST_F(KSoundManagerTest, SoundSwitchOffSilencesEveryPlay) {
    // Started while sound is still on, so the refused calls below have a running music they must
    // not disturb.
    sound_->PlayBGM("Lobby");
    KEngineBase::Sound = false;
    sound_->PlayBGM("Game");
    EXPECT_EQ(sound_->PrevBgmName(), "Lobby");
    EXPECT_EQ(sound_->PlayEffectSync("Coin"), nullptr);
    EXPECT_EQ(sound_->PlayEnvBGM("Rain"), nullptr);
    EXPECT_EQ(sound_->PlayEnvBGM3("Rain", 1.0f), nullptr);
    Engine::Task<Engine::AudioClip*> async = sound_->PlayEffectAsync("Sfx_Button_Touch");
    host_.RunFrames(3);
    // With sound off the task still completes, with no clip, so a caller waiting on it is not left
    // hanging.
    ASSERT_TRUE(async.IsCompleted());
    EXPECT_EQ(async.Result(), nullptr);
    EXPECT_EQ(Records(sound_->BgmAudio(), Kind::Play).size(), 1u);
    EXPECT_TRUE(Records(sound_->EffectAudio(), Kind::OneShot).empty());
    EXPECT_TRUE(Records(sound_->EnvAudio3(), Kind::Play).empty());

    sound_->StopAll();  // stops still work
    EXPECT_FALSE(sound_->BgmAudio()->isPlaying());
}

TEST_F(KSoundManagerTest, AsynchronousEffectHoldsAPlaceholderWhileLoading) {
    Engine::Task<Engine::AudioClip*> first = sound_->PlayEffectAsync("Sfx_Button_Touch");
    // The second request finds the first one's placeholder: it completes at once with no clip and
    // does not wait for the load. Two requests therefore give a single shot below.
    Engine::Task<Engine::AudioClip*> second = sound_->PlayEffectAsync("Sfx_Button_Touch");
    EXPECT_EQ(sound_->getEffectSound("Sfx_Button_Touch"), nullptr) << "pending: the placeholder";
    ASSERT_TRUE(second.IsCompleted());
    EXPECT_EQ(second.Result(), nullptr);
    ASSERT_TRUE(RunUntil([&] { return first.IsCompleted(); }));
    Engine::AudioClip* clip = first.Result();
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(sound_->getEffectSound("Sfx_Button_Touch"), clip);
    EXPECT_EQ(Records(sound_->EffectAudio(), Kind::OneShot).size(), 1u);
    EXPECT_EQ(sound_->PlayEffectSync("Sfx_Button_Touch"), clip) << "later plays use the cache";
}

TEST_F(KSoundManagerTest, FailedAsynchronousEffectBlocksTheNameForGood) {
    Engine::Task<Engine::AudioClip*> task = sound_->PlayEffectAsync("OnlySync");
    // The asynchronous load finds no OnlySync, and its placeholder stays in the cache after the
    // task has ended. The synchronous call below meets that entry and does not look under
    // Sound/Etc.
    ASSERT_TRUE(RunUntil([&] { return task.IsCompleted(); }));
    EXPECT_EQ(task.Result(), nullptr);
    EXPECT_EQ(sound_->PlayEffectSync("OnlySync"), nullptr) << "the placeholder hides Sound/Etc/OnlySync";
    EXPECT_TRUE(Records(sound_->EffectAudio(), Kind::OneShot).empty());
}

TEST_F(KSoundManagerTest, PositionedEffectMovesTheManagerAndSetsDistances) {
    const Engine::Vector3 where{3.0f, 0.0f, -2.0f};
    sound_->PlayEffect("Sfx_Button_Touch", where);
    // The clip loads asynchronously and PlayEffect hands back nothing to wait on here, so the
    // shot's record serves as the sign that it has played.
    ASSERT_TRUE(RunUntil([&] { return !Records(sound_->EffectAudio(), Kind::OneShot).empty(); }));
    ASSERT_EQ(Records(sound_->EffectAudio(), Kind::OneShot).size(), 1u);
    // The channels are components of the manager's own object, so moving that object moves the
    // sound source.
    EXPECT_EQ(sound_->transform()->position(), where);
    EXPECT_FLOAT_EQ(sound_->EffectAudio()->minDistance, 0.0f);
    EXPECT_FLOAT_EQ(sound_->EffectAudio()->maxDistance, 10.0f);
}

}  // namespace
}  // namespace Oskel
