#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/Time.h"
#include "platform/host/HeadlessHost.h"
#include "platform/log/ScopedLogCapture.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/CanvasGroup.h"
#include "school/FadeInOutManager.h"

#include <gtest/gtest.h>

namespace Oskel::Pennyroad::Testing {
namespace {

using Engine::LogLevel;

/// An opening object with a canvas group and the fade on it, in a runtime that knows one other
/// scene, "Next", and notes when it is loaded. Times are counted from the first frame, the one in
/// which the fade's component starts.
class FadeInOutManagerTest : public ::testing::Test {
protected:
    struct Sample {
        double time;
        float alpha;
    };

    void SetUp() override {
        runtime.AddSceneProvider([this](std::string_view name) {
            if (name != "Next") {
                return false;
            }
            loads.push_back(Engine::Time::time());
            // The opening is still there while the next scene is built: what the screen last showed.
            Engine::CanvasGroup* live = groupRef.get();
            alphaAtLoad = live ? live->alpha : -1.0f;
            Engine::SceneObject::Create("NextRoot");
            return true;
        });
        opening = Engine::SceneObject::Create("Opening");
        group = opening->AddComponent<Engine::CanvasGroup>();
        fade = opening->AddComponent<FadeInOutManager>();
        fade->canvasGroup = group;
        fade->nextSceneName = "Next";
        groupRef = group;
    }

    /// Runs frames of `step` seconds until the next scene has loaded or `seconds` have passed,
    /// noting the group's opacity after each frame.
    void Play(double step, double seconds) {
        host.SetStepSeconds(step);
        std::optional<double> first;
        while (loads.empty() && (!first || Engine::Time::time() - *first < seconds)) {
            host.RunFrames(1);
            if (!first) {
                first = Engine::Time::time();
            }
            if (Engine::CanvasGroup* live = groupRef.get()) {
                samples.push_back({Engine::Time::time() - *first, live->alpha});
            }
        }
        start = *first;
    }

    /// When the group first reached full opacity, if it did.
    std::optional<double> FullyShownAt() const {
        for (const Sample& sample : samples) {
            if (sample.alpha == 1.0f) {
                return sample.time;
            }
        }
        return std::nullopt;
    }

    std::optional<double> LoadedAt() const {
        return loads.empty() ? std::nullopt : std::optional<double>(loads.front() - start);
    }

    Engine::ScopedLogCapture log;
    Engine::Runtime runtime;
    Engine::HeadlessHost host{runtime, 1.0 / 60.0};
    Engine::SceneObject* opening = nullptr;
    Engine::CanvasGroup* group = nullptr;
    Engine::Ref<Engine::CanvasGroup> groupRef{nullptr};
    FadeInOutManager* fade = nullptr;
    std::vector<double> loads;
    float alphaAtLoad = -1.0f;
    std::vector<Sample> samples;
    double start = 0.0;
};

struct Timing {
    const char* name;
    float duration;
    float hold;
    double step;
    double shownAt;   // when the group is first fully visible
    double loadedAt;  // when the next scene loads
};
void PrintTo(const Timing& row, std::ostream* out) {
    *out << row.name;
}

class FadeTimingTest : public FadeInOutManagerTest, public ::testing::WithParamInterface<Timing> {};

TEST_P(FadeTimingTest, FadesInHoldsFadesOutAndLoadsTheNextSceneOnTime) {
    const Timing& row = GetParam();
    fade->duration = row.duration;
    fade->showImageTIme = row.hold;
    Play(row.step, 10.0);

    ASSERT_EQ(loads.size(), 1u) << "the next scene loads once";
    // Two frames of slack: the opening waits a frame to see the fade-in complete, and a wait
    // resumes in the frame after its time has come.
    const double slack = 2.0 * row.step + 1e-6;
    ASSERT_TRUE(FullyShownAt().has_value());
    EXPECT_NEAR(*FullyShownAt(), row.shownAt, slack);
    ASSERT_TRUE(LoadedAt().has_value());
    EXPECT_NEAR(*LoadedAt(), row.loadedAt, slack + row.step);

    // In: rising with the time elapsed, out: falling, with the full opacity held in between; the
    // last opacity before the load is exactly 0.
    const double fadeOutFrom = *FullyShownAt() + row.hold;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        const Sample& before = samples[i - 1];
        const Sample& now = samples[i];
        if (now.time <= *FullyShownAt()) {
            EXPECT_GE(now.alpha, before.alpha) << "fading in at " << now.time << " s";
            // The fade started in the first frame, so its time is the time since then.
            EXPECT_NEAR(now.alpha, std::min(1.0, now.time / row.duration), 1e-3)
                << "linear in the time elapsed, at " << now.time << " s";
        } else if (now.time < fadeOutFrom - slack) {
            EXPECT_EQ(now.alpha, 1.0f) << "held at " << now.time << " s";
        } else {
            EXPECT_LE(now.alpha, before.alpha) << "fading out at " << now.time << " s";
        }
    }
    EXPECT_EQ(alphaAtLoad, 0.0f) << "the fade-out ends at exactly 0";
    EXPECT_NE(Engine::SceneObject::Find("NextRoot"), nullptr);
    EXPECT_EQ(Engine::SceneObject::Find("Opening"), nullptr) << "the opening went with its scene";
    EXPECT_TRUE(log.Sink().Texts(LogLevel::Error).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Openings, FadeTimingTest,
    ::testing::Values(
        // Half a second each way, two seconds shown, 60 frames a second: the next scene about 3 s
        // after the start.
        Timing{"HalfSecondFadesAt60Fps", 0.5f, 2.0f, 1.0 / 60.0, 0.5, 3.0},
        // No fade time: fully shown at once, then after the hold gone at once with the load.
        Timing{"NoFadeTime", 0.0f, 2.0f, 1.0 / 60.0, 0.0, 2.0},
        // Frames that do not divide the fade: the last step overshoots and still ends at 1 and 0.
        Timing{"UnevenFrames", 0.5f, 1.0f, 0.15, 0.6, 2.4}),
    [](const ::testing::TestParamInfo<Timing>& info) { return std::string(info.param.name); });

TEST_F(FadeInOutManagerTest, AFadeOutAloneLoadsTheNextSceneAfterOneFadeWithoutAHold) {
    fade->duration = 0.5f;
    fade->showImageTIme = 2.0f;
    // A disabled component never starts, so nothing but the one fade-out runs.
    fade->SetEnabled(false);
    group->alpha = 0.3f;
    fade->FadeOut();
    EXPECT_EQ(group->alpha, 1.0f) << "a fade-out starts from full opacity at once";
    Play(1.0 / 60.0, 5.0);
    ASSERT_TRUE(LoadedAt().has_value());
    EXPECT_NEAR(*LoadedAt(), 0.5, 3.0 / 60.0);
    EXPECT_EQ(alphaAtLoad, 0.0f);
}

TEST_F(FadeInOutManagerTest, AFadeInAloneEndsShownAndMarkedCompleteWithoutLoading) {
    fade->duration = 0.25f;
    fade->SetEnabled(false);
    fade->FadeIn();
    EXPECT_EQ(group->alpha, 0.0f) << "a fade-in starts from nothing at once";
    EXPECT_FALSE(fade->isCompleteFade);
    Play(1.0 / 60.0, 1.0);
    EXPECT_TRUE(fade->isCompleteFade);
    EXPECT_EQ(group->alpha, 1.0f);
    EXPECT_TRUE(loads.empty());
}

struct BadSetting {
    const char* name;
    bool withGroup;
    const char* nextScene;
    const char* error;  // a part of the one error line
    bool loads;
};
void PrintTo(const BadSetting& row, std::ostream* out) {
    *out << row.name;
}

class FadeBadSettingTest : public FadeInOutManagerTest, public ::testing::WithParamInterface<BadSetting> {};

TEST_P(FadeBadSettingTest, IsReportedOnceAndTheRunGoesOn) {
    const BadSetting& row = GetParam();
    fade->duration = 0.2f;
    fade->showImageTIme = 0.2f;
    if (!row.withGroup) {
        fade->canvasGroup = nullptr;
    }
    fade->nextSceneName = row.nextScene;
    Play(1.0 / 60.0, 2.0);

    const std::vector<std::string> errors = log.Sink().Texts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "" : errors.front());
    EXPECT_NE(errors.front().find(row.error), std::string::npos) << errors.front();
    EXPECT_EQ(!loads.empty(), row.loads);
    EXPECT_EQ(host.RunFrames(5), 5) << "the engine runs on";
    if (!row.loads) {
        EXPECT_NE(Engine::SceneObject::Find("Opening"), nullptr) << "the opening stays as it was";
        EXPECT_EQ(group->alpha, 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Settings, FadeBadSettingTest,
    ::testing::Values(BadSetting{"UnknownNextScene", true, "Mian", "no scene named 'Mian'", false},
                      BadSetting{"NoNextScene", true, "", "no next scene is named", false},
                      BadSetting{"NoCanvasGroup", false, "Next", "no canvas group to fade", true}),
    [](const ::testing::TestParamInfo<BadSetting>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Oskel::Pennyroad::Testing
