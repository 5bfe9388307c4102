#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/host/HeadlessHost.h"
#include "platform/log/ScopedLogCapture.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Runtime.h"
#include "tests/platform/audio/AudioTestClips.h"
#include "tests/platform/resources/TempResourceFolder.h"

#include <gtest/gtest.h>

namespace {

using namespace Engine;
using Engine::Testing::TempResourceFolder;

class AudioClipTest : public ::testing::Test {
protected:
    TempResourceFolder folder_;
    ScopedLogCapture log_;
    Runtime runtime_;
};

TEST_F(AudioClipTest, LoadsWavFilesAsFloatSamplesNamedLikeTheFile) {
    Testing::WriteSineWav(folder_.path() / "Sound/BGM/Lobby.wav", 0.5, 22050, 2, 0.5f);
    AudioClip* clip = Resources::Load<AudioClip>("Sound/BGM/Lobby");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), "Lobby");
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frequency(), 22050);
    EXPECT_EQ(clip->samples(), 11025u);
    EXPECT_NEAR(clip->length(), 0.5f, 1e-6f);
    float peak = 0.0f;
    for (float sample : clip->data()) {
        peak = std::max(peak, std::abs(sample));
    }
    EXPECT_NEAR(peak, 0.5f, 0.01f);
    EXPECT_EQ(Resources::Load<AudioClip>("Sound/BGM/Lobby.wav"), clip);
    EXPECT_TRUE(log_.Sink().Texts(LogLevel::Error).empty());
}

TEST_F(AudioClipTest, UnreadableFilesGiveNoClipAndOneErrorNamingThem) {
    Testing::WriteSineWav(folder_.path() / "Sound/Etc/Good.wav", 0.1);
    const std::vector<std::uint8_t> good = [&] {
        std::ifstream in(folder_.path() / "Sound/Etc/Good.wav", std::ios::binary);
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
    }();
    std::vector<std::uint8_t> headerOnly(good.begin(), good.begin() + 44);
    folder_.Write("Sound/Etc/Noise.ogg", "OggS this is not a vorbis stream at all");
    folder_.Write("Sound/Etc/Text.wav", "hello");
    folder_.WriteBytes("Sound/Etc/Silent.wav", headerOnly);
    for (const char* path : {"Sound/Etc/Noise", "Sound/Etc/Text", "Sound/Etc/Silent"}) {
        SCOPED_TRACE(path);
        log_.Sink().Clear();
        EXPECT_EQ(Resources::Load<AudioClip>(path), nullptr);
        const auto errors = log_.Sink().Texts(LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(path), std::string::npos) << errors[0];
    }
}

TEST(AudioClipMade, RejectsImpossibleShapes) {
    EXPECT_THROW(AudioClip("c", {0.0f}, 0, 44100), std::invalid_argument);
    EXPECT_THROW(AudioClip("c", {0.0f}, 9, 44100), std::invalid_argument);
    EXPECT_THROW(AudioClip("c", {0.0f}, 1, 0), std::invalid_argument);
    EXPECT_THROW(AudioClip("c", {0.0f, 0.0f, 0.0f}, 2, 44100), std::invalid_argument);
    const AudioClip empty;
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(empty.length(), 0.0f);
}

}  // namespace
