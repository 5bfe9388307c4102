#include <string>

#include "framework/network/KWebClient.h"
#include "framework/shell/KDeploymentSettings.h"
#include "platform/core/Settings.h"
#include "platform/log/ScopedLogCapture.h"

#include <gtest/gtest.h>

namespace Oskel {
namespace {

// The frame rate comes from outside (a file, the environment, a flag): a whole number from 0 to
// the highest rate is taken, anything else is reported and the display is followed.
TEST(KDeploymentSettingsTest, FrameRateTakesWholeNumbersInRangeOnly) {
    KDeploymentSettings::Define();
    struct Case {
        const char* text;
        int rate;
        bool reported;
    };
    for (const Case& c : {Case{"0", 0, false}, Case{"30", 30, false}, Case{"1000", 1000, false},
                          Case{"1001", 0, true}, Case{"-1", 0, true}, Case{"sixty", 0, true},
                          Case{"60fps", 0, true}, Case{"", 0, false}, Case{"99999999999", 0, true}}) {
        Engine::Settings::ResetValues();
        Engine::ScopedLogCapture log;
        Engine::Settings::Set(KDeploymentSettings::kFrameRate, c.text, Engine::SettingSource::CommandLine);
        EXPECT_EQ(KDeploymentSettings::FrameRate(), c.rate) << "'" << c.text << "'";
        EXPECT_EQ(log.Sink().Texts(Engine::LogLevel::Error).size(), c.reported ? 1u : 0u)
            << "'" << c.text << "'";
    }
    Engine::Settings::ResetValues();
    EXPECT_EQ(KDeploymentSettings::FrameRate(), 0) << "by default the display is followed";
}

// The web client's body cap comes from outside too: a whole number of bytes, else the default.
TEST(KDeploymentSettingsTest, WebBodyCapTakesWholeNumbersAndReachesTheClient) {
    KDeploymentSettings::Define();
    constexpr std::size_t kDefault = Network::KWebClient::kDefaultMaxResponseBytes;
    struct Case {
        const char* text;
        std::size_t bytes;
        bool reported;
    };
    for (const Case& c : {Case{"1000", 1000, false}, Case{"0", 0, false}, Case{"", kDefault, false},
                          Case{"-5", kDefault, true}, Case{"64MB", kDefault, true},
                          Case{"999999999999999999999999", kDefault, true}}) {
        Engine::Settings::ResetValues();
        Engine::ScopedLogCapture log;
        Engine::Settings::Set(KDeploymentSettings::kWebMaxResponseBytes, c.text,
                              Engine::SettingSource::CommandLine);
        KDeploymentSettings::Apply();
        EXPECT_EQ(Network::KWebClient::MaxResponseBytes(), c.bytes) << "'" << c.text << "'";
        EXPECT_EQ(log.Sink().Texts(Engine::LogLevel::Error).size(), c.reported ? 1u : 0u)
            << "'" << c.text << "'";
    }
    Engine::Settings::ResetValues();
    KDeploymentSettings::Apply();
    EXPECT_EQ(Network::KWebClient::MaxResponseBytes(), kDefault) << "64 MiB by default";
}

}  // namespace
}  // namespace Oskel
