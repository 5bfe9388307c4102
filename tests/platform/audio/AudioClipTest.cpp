/*
 * Checks how sound files become clips: short ones are decoded into float samples at load, long
 * ones stay encoded and are read through a stream, and broken ones give no clip and one logged
 * error. Files are written into a temporary resource folder first and then loaded by path through
 * Resources. Clips built directly and the decoder on its own are tested without that folder.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDecoder.h"
#include "platform/audio/AudioStream.h"
#include "platform/host/HeadlessHost.h"
#include "platform/log/ScopedLogCapture.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Runtime.h"
#include "tests/platform/audio/AudioTestClips.h"
#include "tests/support/TempResourceFolder.h"

#include <gtest/gtest.h>

namespace {

using namespace Engine;
using Engine::Testing::TempResourceFolder;

// Member order matters: the folder and the log capture are built before the runtime and, as
// members are destroyed in reverse, outlive it.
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
    // Samples are counted per channel: 0.5 s at 22050 Hz is 11025, although two channels of data
    // are stored.
    EXPECT_EQ(clip->samples(), 11025u);
    EXPECT_NEAR(clip->length(), 0.5f, 1e-6f);
    float peak = 0.0f;
    for (float sample : clip->data()) {
        peak = std::max(peak, std::abs(sample));
    }
    // The tolerance allows for sample points that miss the exact crest of the wave.
    EXPECT_NEAR(peak, 0.5f, 0.01f);
    // With or without the extension, the path leads to the same clip object, not to a second
    // decode.
    EXPECT_EQ(Resources::Load<AudioClip>("Sound/BGM/Lobby.wav"), clip);
    EXPECT_TRUE(log_.Sink().Texts(LogLevel::Error).empty());
}

TEST_F(AudioClipTest, LongFilesStayEncodedAndStreamWithTheSameShape) {
    Testing::WriteSineWav(folder_.path() / "Sound/BGM/Long.wav", 6.0, 8000, 2, 0.5f);
    AudioClip* clip = Resources::Load<AudioClip>("Sound/BGM/Long");
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(clip->isStreamed());
    // A streamed clip has no decoded data, so emptiness cannot be judged from data(); isEmpty()
    // still has to say false.
    EXPECT_TRUE(clip->data().empty());
    EXPECT_FALSE(clip->isEmpty());
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frequency(), 8000);
    EXPECT_EQ(clip->samples(), 48000u);
    EXPECT_NEAR(clip->length(), 6.0f, 1e-6f);

    // A stream reads the same samples a whole decode gives, from anywhere it is sought to.
    const AudioDecoder::Result whole = AudioDecoder::Decode(clip->encoded()->bytes, "Long.wav");
    auto stream = AudioStream::Open(clip->encoded(), nullptr);
    ASSERT_NE(stream, nullptr);
    // Positions are in frames, not single values: 40000 of 48000 leaves 8000 to read.
    ASSERT_TRUE(stream->Seek(40000));
    // Room for 10000 stereo frames, more than remain, so the read must come back short.
    std::vector<float> block(2 * 10000);
    ASSERT_EQ(stream->Read(block), 8000u);
    // The values are interleaved, hence the factor 2 in the offset. The odd step of 997 alternates
    // between left and right, so both channels are sampled.
    for (std::size_t i = 0; i < 16000; i += 997) {
        EXPECT_FLOAT_EQ(block[i], whole.samples[2 * 40000 + i]) << i;
    }
    // Reaching the end gives zero frames and does not count as a failure.
    EXPECT_EQ(stream->Read(block), 0u);
    EXPECT_FALSE(stream->failed());

    Testing::WriteSineWav(folder_.path() / "Sound/Etc/Short.wav", 1.0, 8000, 1, 0.5f);
    EXPECT_FALSE(Resources::Load<AudioClip>("Sound/Etc/Short")->isStreamed());
}

TEST_F(AudioClipTest, UnreadableFilesGiveNoClipAndOneErrorNamingThem) {
    Testing::WriteSineWav(folder_.path() / "Sound/Etc/Good.wav", 0.1);
    const std::vector<std::uint8_t> good = [&] {
        std::ifstream in(folder_.path() / "Sound/Etc/Good.wav", std::ios::binary);
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
    }();
    // Keeps the 44 header bytes and drops the samples, so the format is valid but there is no
    // sound.
    std::vector<std::uint8_t> headerOnly(good.begin(), good.begin() + 44);
    // A header announcing a minute of sound that is not there: too long to decode at load, so it
    // would be streamed, but the missing data is found all the same.
    std::vector<std::uint8_t> longHeaderOnly = headerOnly;
    // 22050 * 2 * 60 = 2646000 bytes.
    const std::uint32_t announced = 22050u * 2u * 60u;
    for (int i = 0; i < 4; ++i) {
        // The size field at offset 40 is little-endian, so the low byte goes first: 2646000 is
        // stored as F0 5F 28 00.
        longHeaderOnly[40 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(announced >> (8 * i));
    }
    // Begins with the Ogg page marker, so a check of the first four bytes alone would accept it.
    folder_.Write("Sound/Etc/Noise.ogg", "OggS this is not a vorbis stream at all");
    folder_.Write("Sound/Etc/Text.wav", "hello");
    folder_.WriteBytes("Sound/Etc/Silent.wav", headerOnly);
    folder_.WriteBytes("Sound/Etc/Missing.wav", longHeaderOnly);
    for (const char* path : {"Sound/Etc/Noise", "Sound/Etc/Text", "Sound/Etc/Silent", "Sound/Etc/Missing"}) {
        SCOPED_TRACE(path);
        // Cleared per file, so the count of one below belongs to this path.
        log_.Sink().Clear();
        EXPECT_EQ(Resources::Load<AudioClip>(path), nullptr);
        const auto errors = log_.Sink().Texts(LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(path), std::string::npos) << errors[0];
    }
}

// The refused shapes are zero channels, nine channels, a zero frequency, and three values that
// cannot be split evenly over two channels.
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

// MP3 frames whose side information is garbage: the decoder library complains about each one.
TEST(AudioDecoderMp3, DamagedFramesAreRefusedOrSkippedWithoutAWordOnStandardError) {
    std::vector<std::uint8_t> bytes;
    // A fixed seed makes the noise, and so the outcome, the same on each run.
    std::uint32_t noise = 3;
    for (int frame = 0; frame < 50; ++frame) {
        // MPEG-1 layer III, 128 kbit/s, 44.1 kHz: 417 bytes a frame.
        for (const std::uint8_t header : {0xFF, 0xFB, 0x90, 0x64}) {
            bytes.push_back(header);
        }
        // Four header bytes and 413 of noise make up the 417, so the next header lands where the
        // decoder looks for it.
        for (int i = 0; i < 413; ++i) {
            // Unsigned overflow wraps by definition. The top byte is used because the low bits of
            // such a generator repeat quickly.
            noise = noise * 1664525u + 1013904223u;
            bytes.push_back(static_cast<std::uint8_t>(noise >> 24));
        }
    }
    testing::internal::CaptureStderr();
    // Either outcome is accepted: the bad frames are skipped and whole sample frames come out, or
    // decoding throws an error that names the file.
    try {
        const AudioDecoder::Result sound = AudioDecoder::Decode(bytes, "Damaged.mp3");
        EXPECT_EQ(sound.samples.size() % static_cast<std::size_t>(sound.channels), 0u);
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("Damaged.mp3"), std::string::npos) << error.what();
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}
