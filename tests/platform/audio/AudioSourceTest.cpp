/*
 * Checks audio sources against a null backend that keeps a record of what it was asked to play and
 * stop. Tests set fields on a source, call Play, PlayOneShot or Stop, and advance time in frames
 * of 0.1 s. They then compare the source's own state with the backend's records or voice settings.
 * Changes to a playing source are checked after a further frame, so frames are part of the
 * sequence and not just waiting time.
 */
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/host/HeadlessHost.h"
#include "platform/log/ScopedLogCapture.h"
#include "platform/reflect/Reflect.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "tests/platform/audio/AudioTestClips.h"
#include "tests/support/TempResourceFolder.h"

#include <gtest/gtest.h>

namespace {

using namespace Engine;
using Engine::Testing::TempResourceFolder;
using Kind = AudioPlayRecord::Kind;

/// Made before the runtime, so the audio system it makes on first use picks the null backend.
struct NullAudioChoice {
    // The last argument makes setenv replace a value that is already set, so the surrounding
    // environment cannot select a real device.
    NullAudioChoice() { setenv("PENNYROAD_AUDIO", "null", 1); }
};

// Members are built in declaration order: the backend choice, folder and log come before the
// runtime, and the host needs the runtime. The constructor body runs after all of them, so it can
// already write files and create scene objects.
class AudioSourceTest : public ::testing::Test {
protected:
    AudioSourceTest() {
        Testing::WriteSineWav(folder_.path() / "Sound/BGM/Lobby.wav", 2.0);
        Testing::WriteSineWav(folder_.path() / "Sound/Etc/Coin.wav", 0.25);
        speaker_ = SceneObject::Create("SoundManager");
    }

    AudioClip* Clip(const char* path) { return Resources::Load<AudioClip>(path); }
    // Dereferences without a check, so it depends on the null backend having been chosen; the
    // first test asserts that.
    NullAudioBackend& Backend() { return *AudioSystem::Current().nullBackend(); }
    // Returns copies in the order they were recorded, so a result kept by a test does not change
    // when more calls follow.
    std::vector<AudioPlayRecord> Records(Kind kind) {
        std::vector<AudioPlayRecord> found;
        for (const AudioPlayRecord& record : Backend().records()) {
            if (record.kind == kind) {
                found.push_back(record);
            }
        }
        return found;
    }

    NullAudioChoice choice_;
    TempResourceFolder folder_;
    ScopedLogCapture log_;
    Runtime runtime_;
    // The time step of each frame; the expected times in these tests are multiples of it.
    HeadlessHost host_{runtime_, 0.1};
    SceneObject* speaker_ = nullptr;
};

TEST_F(AudioSourceTest, SixChannelsOnOneObjectPlayAndStopIndependently) {
    AudioClip* lobby = Clip("Sound/BGM/Lobby");
    ASSERT_NE(lobby, nullptr);
    ASSERT_NE(AudioSystem::Current().nullBackend(), nullptr);
    std::vector<AudioSource*> channels;
    for (int i = 0; i < 6; ++i) {
        AudioSource* channel = speaker_->AddComponent<AudioSource>();
        channel->clip = lobby;
        // Channels 0, 2 and 4 loop, and the volumes run from 0.1 to 0.6, so settings mixed up
        // between channels would show.
        channel->loop = i % 2 == 0;
        channel->volume = 0.1f * static_cast<float>(i + 1);
        channel->Play();
        channels.push_back(channel);
    }
    const auto plays = Records(Kind::Play);
    ASSERT_EQ(plays.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(plays[i].voice, channels[i]->voice());
        EXPECT_EQ(plays[i].clip, "Lobby");
        EXPECT_FLOAT_EQ(plays[i].volume, 0.1f * static_cast<float>(i + 1));
        EXPECT_EQ(plays[i].loop, i % 2 == 0);
    }
    channels[2]->Stop();
    // The clip lasts 2 s, so after one frame the channels that do not loop must still be playing
    // too.
    host_.RunFrames(1);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(channels[i]->isPlaying(), i != 2);
    }
    const auto stops = Records(Kind::Stop);
    // A single stop record shows that stopping one channel sent nothing to the others on the same
    // object.
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].voice, channels[2]->voice());
    EXPECT_EQ(stops[0].clip, "Lobby");
}

TEST_F(AudioSourceTest, AClipEndsUnlessItLoopsAndALoopWrapsItsTime) {
    for (const bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "loop" : "once");
        // Each pass adds a fresh source, so the second starts without any state from the first.
        AudioSource* source = speaker_->AddComponent<AudioSource>();
        source->clip = Clip("Sound/Etc/Coin");  // 0.25 s
        source->loop = loop;
        source->Play();
        host_.RunFrames(2);
        EXPECT_TRUE(source->isPlaying());
        EXPECT_NEAR(source->time(), 0.2f, 1e-4f);
        host_.RunFrames(1);
        EXPECT_EQ(source->isPlaying(), loop);
        // After three frames 0.3 s have passed. The looping source has wrapped to 0.3 - 0.25 =
        // 0.05, while the other has ended and reads 0.
        EXPECT_NEAR(source->time(), loop ? 0.05f : 0.0f, 1e-4f);
    }
}

TEST_F(AudioSourceTest, PitchSpeedsPlaybackAndLoopChangesReachAPlayingClip) {
    AudioSource* source = speaker_->AddComponent<AudioSource>();
    source->clip = Clip("Sound/BGM/Lobby");  // 2 s
    source->pitch = 2.0f;
    source->loop = true;
    source->Play();
    host_.RunFrames(2);
    // Time is counted in clip seconds: two frames of 0.1 s at pitch 2 give 0.4.
    EXPECT_NEAR(source->time(), 0.4f, 1e-4f);
    // Changed without calling Play again, so the new value has to reach the voice that is already
    // running.
    source->loop = false;
    // Eight more frames add 1.6 s, which brings the clip exactly to its end at 2 s. With loop
    // still on it would have wrapped and gone on playing.
    host_.RunFrames(8);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, OneShotsOverlapOnOneChannelWithTheirVolumeScale) {
    AudioSource* effects = speaker_->AddComponent<AudioSource>();
    effects->volume = 0.5f;
    effects->loop = true;  // a one-shot ignores it
    AudioClip* coin = Clip("Sound/Etc/Coin");
    effects->PlayOneShot(coin, 0.5f);
    host_.RunFrames(1);
    effects->PlayOneShot(coin);
    EXPECT_EQ(effects->activeOneShots(), 2);
    // One-shots have their own count and do not make the source itself report that it is playing.
    EXPECT_FALSE(effects->isPlaying());

    const auto shots = Records(Kind::OneShot);
    ASSERT_EQ(shots.size(), 2u);
    const float scales[] = {0.5f, 1.0f};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shots[i].clip, "Coin");
        // Volume and scale are recorded separately: the volume is the source's 0.5 for both shots,
        // and the scale is 1 when none is passed.
        EXPECT_FLOAT_EQ(shots[i].volume, 0.5f);
        EXPECT_FLOAT_EQ(shots[i].volumeScale, scales[i]);
        EXPECT_FALSE(shots[i].loop);
    }
    host_.RunFrames(2);  // the first has run 0.3 s of its 0.25, the second 0.2
    EXPECT_EQ(effects->activeOneShots(), 1);
    host_.RunFrames(1);
    EXPECT_EQ(effects->activeOneShots(), 0);

    // Two shots are started in the same frame to show that a single Stop ends them all.
    effects->PlayOneShot(coin);
    effects->PlayOneShot(coin);
    effects->Stop();
    EXPECT_EQ(effects->activeOneShots(), 0);
}

TEST_F(AudioSourceTest, ASecondSourceTakesOverTheTimeOfTheFirst) {
    AudioSource* outgoing = speaker_->AddComponent<AudioSource>();
    AudioSource* incoming = speaker_->AddComponent<AudioSource>();
    outgoing->clip = Clip("Sound/BGM/Lobby");
    outgoing->volume = 0.2f;
    outgoing->Play();
    host_.RunFrames(7);
    ASSERT_NEAR(outgoing->time(), 0.7f, 1e-4f);

    incoming->clip = outgoing->clip;
    incoming->volume = outgoing->volume;
    // Set before Play, when nothing is running yet, so the source has to keep the value for later.
    incoming->SetTime(outgoing->time());
    EXPECT_NEAR(incoming->time(), 0.7f, 1e-4f);  // held until it plays
    incoming->Play();
    // The old source stops after the new one has started, so there is no gap between the two.
    outgoing->Stop();
    const auto plays = Records(Kind::Play);
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_NEAR(plays[1].startTime, 0.7, 1e-4);
    EXPECT_FLOAT_EQ(plays[1].volume, 0.2f);
    // Three frames on from 0.7 gives 1.0, so playback really went on from the held time.
    host_.RunFrames(3);
    EXPECT_NEAR(incoming->time(), 1.0f, 1e-4f);
    EXPECT_EQ(outgoing->time(), 0.0f);

    // The held time is used once: the next play starts from the beginning.
    incoming->Stop();
    // If the time were still held, this record would start at 0.7 again.
    incoming->Play();
    EXPECT_EQ(Records(Kind::Play).back().startTime, 0.0);
}

TEST_F(AudioSourceTest, PauseHoldsTheTimeAndUnPauseGoesOn) {
    AudioSource* source = speaker_->AddComponent<AudioSource>();
    source->clip = Clip("Sound/BGM/Lobby");
    source->Play();
    host_.RunFrames(3);
    source->Pause();
    // Half a second passes while paused and must not be added to the time.
    host_.RunFrames(5);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.3f, 1e-4f);
    source->UnPause();
    host_.RunFrames(1);
    EXPECT_TRUE(source->isPlaying());
    // 0.3 before the pause plus one frame; a restart would read 0.1.
    EXPECT_NEAR(source->time(), 0.4f, 1e-4f);
}

// An empty clip is ignored without a warning, a null one is warned about on each call, and in
// neither case does the backend receive a record.
TEST_F(AudioSourceTest, EmptyOrMissingClipsPlayNothing) {
    AudioSource* source = speaker_->AddComponent<AudioSource>();
    AudioClip empty;
    source->clip = &empty;
    source->Play();
    source->PlayOneShot(&empty);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(log_.Sink().Texts(LogLevel::Warning).empty());

    // Also drops the pointer to the local clip, which is destroyed before the source is.
    source->clip = nullptr;
    source->Play();
    source->PlayOneShot(nullptr);
    EXPECT_EQ(log_.Sink().Texts(LogLevel::Warning).size(), 2u);
    EXPECT_TRUE(Backend().records().empty());
}

TEST_F(AudioSourceTest, DisablingStopsAndEnablingPlaysOnAwakeClips) {
    AudioSource* source = speaker_->AddComponent<AudioSource>();
    source->clip = Clip("Sound/BGM/Lobby");
    source->Play();
    // Disabling has to stop the voice and leave a stop record, not just mute it.
    source->SetEnabled(false);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(Records(Kind::Stop).size(), 1u);

    source->Play();  // a disabled source refuses
    // The count stays at one because the refused call is answered with a warning and does not
    // reach the backend.
    EXPECT_EQ(Records(Kind::Play).size(), 1u);
    EXPECT_EQ(log_.Sink().Texts(LogLevel::Warning).size(), 1u);

    // playOnAwake has not been touched in this test, so this relies on it being on by default.
    source->SetEnabled(true);  // playOnAwake
    EXPECT_TRUE(source->isPlaying());
    source->playOnAwake = false;
    source->SetEnabled(false);
    source->SetEnabled(true);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, SpatialSettingsFollowTheObjectAndTheListenerTheCamera) {
    SceneObject* camera = SceneObject::Create("Camera");
    camera->AddComponent<AudioListener>();
    camera->transform()->SetPosition({0.0f, 5.0f, -10.0f});
    AudioSource* source = speaker_->AddComponent<AudioSource>();
    source->clip = Clip("Sound/BGM/Lobby");
    source->spatialBlend = 2.0f;  // clamped to 1
    source->minDistance = 0.0f;
    source->maxDistance = 10.0f;
    source->Play();
    // Moved after Play, so the position the backend holds must have come from the frame that
    // follows and not from the start of playback.
    speaker_->transform()->SetPosition({3.0f, 0.0f, 4.0f});
    host_.RunFrames(1);
    const AudioVoiceSettings applied = Backend().SettingsOf(source->voice());
    EXPECT_EQ(applied.position, Vector3(3.0f, 0.0f, 4.0f));
    EXPECT_EQ(applied.spatialBlend, 1.0f);
    // A zero minimum distance is passed on unchanged, whereas the blend above is limited.
    EXPECT_EQ(applied.minDistance, 0.0f);
    EXPECT_EQ(applied.maxDistance, 10.0f);
    EXPECT_EQ(Backend().listenerPosition(), Vector3(0.0f, 5.0f, -10.0f));
}

TEST_F(AudioSourceTest, DestroyingASourceFreesItsVoice) {
    AudioSource* source = speaker_->AddComponent<AudioSource>();
    source->clip = Clip("Sound/BGM/Lobby");
    source->Play();
    EXPECT_EQ(Backend().voiceCount(), 1u);
    // Takes effect at once: the voice count is read without running a frame, and the source must
    // not be used from here on.
    Object::DestroyImmediate(source);
    EXPECT_EQ(Backend().voiceCount(), 0u);
    // One more frame checks that the update no longer touches the destroyed source.
    host_.RunFrames(1);
}

TEST_F(AudioSourceTest, ACopyKeepsTheSettingsButNotThePlayback) {
    AudioSource* original = speaker_->AddComponent<AudioSource>();
    original->clip = Clip("Sound/BGM/Lobby");
    original->loop = true;
    original->volume = 0.3f;
    original->pitch = 1.5f;
    original->spatialBlend = 1.0f;
    original->minDistance = 2.0f;
    original->maxDistance = 20.0f;
    // Turned off so that the copy does not start by itself, which would hide whether playback had
    // been copied.
    original->playOnAwake = false;
    original->Play();
    host_.RunFrames(2);

    // Clones the whole object while the original is playing, so a copied playback state would show
    // up below.
    const AudioSource* copy = Instantiate(*speaker_)->GetComponent<AudioSource>();
    ASSERT_NE(copy, nullptr);
    // The clip is shared by pointer; the sound itself is not duplicated.
    EXPECT_EQ(copy->clip, original->clip);
    EXPECT_TRUE(copy->loop);
    EXPECT_EQ(copy->volume, 0.3f);
    EXPECT_EQ(copy->pitch, 1.5f);
    EXPECT_EQ(copy->spatialBlend, 1.0f);
    EXPECT_EQ(copy->minDistance, 2.0f);
    EXPECT_EQ(copy->maxDistance, 20.0f);
    EXPECT_FALSE(copy->playOnAwake);
    EXPECT_FALSE(copy->isPlaying());
    // A shared voice would let one source stop or change the other's sound.
    EXPECT_NE(copy->voice(), original->voice());
}

TEST(AudioSourceReflection, DescribesItsSerializedFields) {
    const TypeInfo& type = TypeOf<AudioSource>();
    std::vector<std::string> names;
    for (const FieldInfo& field : type.OwnFields()) {
        names.push_back(field.Name());
    }
    // Compared as an ordered list, so a renamed, moved or added field fails here. mixLevel is not
    // among them, so it is not part of the described data.
    const std::vector<std::string> expected = {"clip",        "loop",         "volume",      "pitch",
                                               "playOnAwake", "spatialBlend", "minDistance", "maxDistance"};
    EXPECT_EQ(names, expected);
    EXPECT_EQ(type.OwnFields().front().Type().Kind(), TypeKind::ObjectRef);
    // The registry must return the very same description, not an equal one, which is why addresses
    // are compared.
    EXPECT_EQ(TypeRegistry::Find("Engine::AudioSource"), &type);
}

}  // namespace

namespace {

// The player's level scales what the mixer gets, on a playing voice too, and leaves the game's
// own volume as it was set.
TEST_F(AudioSourceTest, TheMixLevelScalesWhatTheMixerGetsAndLeavesTheVolumeAlone) {
    AudioSource* music = speaker_->AddComponent<AudioSource>();
    music->clip = Clip("Sound/BGM/Lobby");
    music->volume = 0.5f;
    music->mixLevel = 0.4f;
    music->Play();
    host_.RunFrames(1);
    const auto plays = Records(Kind::Play);
    ASSERT_EQ(plays.size(), 1u);
    // 0.5 * 0.4 = 0.2: the record made by Play already holds the product.
    EXPECT_FLOAT_EQ(plays[0].volume, 0.2f);
    // No new Play call follows, so the level has to be picked up by the frame update of the
    // running voice.
    music->mixLevel = 0.0f;
    host_.RunFrames(1);
    EXPECT_FLOAT_EQ(Backend().SettingsOf(music->voice()).volume, 0.0f);
    // The level is applied on the way to the mixer and not written back, so raising it again
    // restores the former loudness.
    EXPECT_FLOAT_EQ(music->volume, 0.5f);
    music->mixLevel = 7.0f;  // out of range: no louder than the volume
    host_.RunFrames(1);
    // The level counts as 1 here: 0.5 * 1 = 0.5, where an unlimited 7 would have given 3.5.
    EXPECT_FLOAT_EQ(Backend().SettingsOf(music->voice()).volume, 0.5f);
}

}  // namespace
