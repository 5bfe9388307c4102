#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/log/ScopedLogCapture.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneObject.h"
#include "tests/platform/audio/AudioTestClips.h"
#include "tests/support/TempResourceFolder.h"

#include <gtest/gtest.h>

namespace {

using namespace Engine;

// OpenAL Soft's "wave" driver mixes in real time into a file instead of a sound card, so these
// tests prove the whole path (decode, buffer, source, mixer) makes sound. OpenAL reads its
// configuration once per process, at its first use, so it is set up while the test program starts,
// before any test can open a device, whatever order the tests run in.
class WaveOutputConfig {
public:
    WaveOutputConfig()
        : folder_(std::filesystem::temp_directory_path() /
                  ("pennyroad-wave-" + std::to_string(static_cast<long>(getpid())))) {
        std::filesystem::create_directories(folder_);
        std::ofstream(folder_ / "alsoft.conf")
            << "[general]\ndrivers=wave\n[wave]\nfile=" << output().string() << "\n";
        setenv("ALSOFT_CONF", (folder_ / "alsoft.conf").c_str(), 1);
        setenv("ALSOFT_DRIVERS", "wave", 1);
    }
    ~WaveOutputConfig() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    std::filesystem::path output() const { return folder_ / "out.wav"; }

private:
    std::filesystem::path folder_;
};

const WaveOutputConfig waveOutput;

/// Asks for OpenAL for one test and puts the previous choice back afterwards.
class UseOpenAL {
public:
    UseOpenAL() {
        const char* previous = std::getenv("PENNYROAD_AUDIO");
        hadPrevious_ = previous != nullptr;
        previous_ = previous ? previous : "";
        setenv("PENNYROAD_AUDIO", "openal", 1);
    }
    ~UseOpenAL() {
        if (hadPrevious_) {
            setenv("PENNYROAD_AUDIO", previous_.c_str(), 1);
        } else {
            unsetenv("PENNYROAD_AUDIO");
        }
    }

private:
    bool hadPrevious_ = false;
    std::string previous_;
};

TEST(AudioWaveOutput, APlayedClipWritesNonSilentSamples) {
    Testing::TempResourceFolder folder;
    const std::filesystem::path output = waveOutput.output();
    const UseOpenAL openal;
    Testing::WriteSineWav(folder.path() / "Sound/Etc/Tone.wav", 0.5, 22050, 1, 0.8f);
    {
        Runtime runtime;
        ASSERT_EQ(AudioSystem::Current().backend().name(), "openal");
        AudioSource* source = SceneObject::Create("Speaker")->AddComponent<AudioSource>();
        source->clip = Resources::Load<AudioClip>("Sound/Etc/Tone");
        ASSERT_TRUE(source->clip);
        source->Play();
        ASSERT_TRUE(source->isPlaying());
        // The writer thread keeps real time; frames run until the clip has played out.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (source->isPlaying() && std::chrono::steady_clock::now() < giveUp) {
            runtime.Step(0.02);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_FALSE(source->isPlaying());
    }  // closing the device finishes the file

    const std::vector<float> samples = Testing::ReadSamples(output);
    ASSERT_FALSE(samples.empty());
    float peak = 0.0f;
    double energy = 0.0;
    for (float sample : samples) {
        peak = std::max(peak, std::abs(sample));
        energy += static_cast<double>(sample) * sample;
    }
    EXPECT_GT(peak, 0.2f);
    EXPECT_GT(energy, 100.0);  // a tone lasting its half second, not a click
}

/// The longest stretch of samples at or below `threshold` between the first sample above it and
/// the last: short when the sound never pauses.
std::size_t LongestQuietRun(const std::vector<float>& samples, float threshold) {
    std::size_t longest = 0;
    bool started = false;
    std::size_t pending = 0;
    for (float sample : samples) {
        if (std::abs(sample) > threshold) {
            if (started) {
                longest = std::max(longest, pending);
            }
            started = true;
            pending = 0;
        } else if (started) {
            ++pending;
        }
    }
    return longest;
}

TEST(AudioWaveOutput, AStreamedClipPlaysOnAcrossRefillsAndItsLoopWithoutAGap) {
    Testing::TempResourceFolder folder;
    const std::filesystem::path output = waveOutput.output();
    const UseOpenAL openal;
    // Six seconds is long enough to be streamed; playing from 5.5 s with loop on crosses the seam
    // after half a second and outlasts the first queue of buffers.
    Testing::WriteSineWav(folder.path() / "Sound/BGM/Long.wav", 6.0, 44100, 1, 0.8f);
    double timeAfterSeam = -1.0;
    {
        Runtime runtime;
        ASSERT_EQ(AudioSystem::Current().backend().name(), "openal");
        AudioSource* source = SceneObject::Create("Speaker")->AddComponent<AudioSource>();
        source->clip = Resources::Load<AudioClip>("Sound/BGM/Long");
        ASSERT_TRUE(source->clip);
        ASSERT_TRUE(source->clip->isStreamed());
        source->loop = true;
        source->SetTime(5.5f);
        source->Play();
        ASSERT_TRUE(source->isPlaying());
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
        while (std::chrono::steady_clock::now() < until) {
            runtime.Step(0.02);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_TRUE(source->isPlaying());
        timeAfterSeam = source->time();
        source->Stop();
        EXPECT_FALSE(source->isPlaying());
        EXPECT_EQ(source->time(), 0.0f);
    }
    // 5.5 s + 1.5 s wraps to about 1 s into the clip.
    EXPECT_GT(timeAfterSeam, 0.3);
    EXPECT_LT(timeAfterSeam, 1.6);
    const std::vector<float> samples = Testing::ReadSamples(output);
    ASSERT_GT(samples.size(), 44100u);
    // A 440 Hz tone crosses zero every ~50 samples per channel; an empty queue would be thousands.
    EXPECT_LT(LongestQuietRun(samples, 0.05f), 400u);
}

}  // namespace

TEST(AudioWaveOutput, AnOutputThatDoesNotOpenFallsBackToSilenceWithOneInfoLine) {
    ScopedLogCapture log;
    const auto backend = AudioSystem::MakeBackend("openal", "no such device");
    EXPECT_EQ(backend->name(), "null");
    const auto infos = log.Sink().Texts(LogLevel::Info);
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_NE(infos[0].find("no output device"), std::string::npos) << infos[0];
    EXPECT_TRUE(log.Sink().Texts(LogLevel::Error).empty());
    EXPECT_TRUE(log.Sink().Texts(LogLevel::Warning).empty());
}

TEST(AudioWaveOutput, AClipDestroyedWhilePlayingStopsItsSourcesAndOneShots) {
    const UseOpenAL openal;
    Runtime runtime;
    ASSERT_EQ(AudioSystem::Current().backend().name(), "openal");
    std::vector<float> tone(22050);
    for (std::size_t i = 0; i < tone.size(); ++i) {
        tone[i] = 0.5f * static_cast<float>(std::sin(static_cast<double>(i) * 0.1));
    }
    auto clip = std::make_unique<AudioClip>("Tone", tone, 1, 22050);
    AudioSource* source = SceneObject::Create("Speaker")->AddComponent<AudioSource>();
    source->clip = clip.get();
    source->loop = true;
    source->Play();
    source->PlayOneShot(clip.get(), 0.5f);
    source->PlayOneShot(clip.get(), 0.5f);
    ASSERT_TRUE(source->isPlaying());
    EXPECT_EQ(source->activeOneShots(), 2);

    clip.reset();
    runtime.Step(0.02);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->activeOneShots(), 0);
    EXPECT_FALSE(source->clip);
}
