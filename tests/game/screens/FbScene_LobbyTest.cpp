/*
 * Loads the shipped "Main" scene on a headless host and checks that, two frames later, the lobby
 * is the current scene and its music loops at a steady volume. The order of the locals matters:
 * the audio choice enters the environment before the runtime is built, and the log capture already
 * runs then, so errors from the start are caught too.
 */
#include <cstdlib>

#include "framework/shell/KScene.h"
#include "framework/shell/KSoundManager.h"
#include "game/scenes/FbRoot.h"
#include "game/scenes/FbScene_Lobby.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/host/HeadlessHost.h"
#include "platform/log/ScopedLogCapture.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Runtime.h"
#include "tests/support/ShippedResources.h"

#include <gtest/gtest.h>

namespace Oskel::Pennyroad {
namespace {

/// Made before the runtime, so its audio system picks the recording backend.
struct NullAudioChoice {
    // The last argument makes setenv replace a value already in the environment, so the caller's
    // shell cannot choose another backend.
    NullAudioChoice() { setenv("PENNYROAD_AUDIO", "null", 1); }
};

TEST(FbScene_LobbyTest, TheGameStartsHeadlessWithTheLobbyMusicLooping) {
    NullAudioChoice nullAudio;
    Engine::ScopedLogCapture log;
    Engine::Runtime runtime;
    Engine::HeadlessHost host{runtime, 1.0 / 60.0};
    Engine::Testing::UseShippedResources();
    Engine::Resources::InstallSceneProvider(runtime);
    ASSERT_TRUE(runtime.LoadScene("Main"));
    host.RunFrames(2);

    ASSERT_NE(FbRoot::Instance(), nullptr);
    EXPECT_EQ(KScene::Current(), FbRoot::Instance()->Scene_Lobby());
    KSoundManager* sound = KSoundManager::Instance();
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->PrevBgmName(), "Lobby");
    Engine::AudioSource* music = sound->BgmAudio();
    ASSERT_TRUE(music->clip);
    EXPECT_EQ(music->clip->name(), "Lobby");
    EXPECT_TRUE(music->loop);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_FLOAT_EQ(music->volume, 0.2f) << "no fade";
    EXPECT_TRUE(Engine::AudioSystem::Current().nullBackend()->IsPlaying(music->voice()));
    EXPECT_TRUE(log.Sink().Texts(Engine::LogLevel::Error).empty());
}

}  // namespace
}  // namespace Oskel::Pennyroad
