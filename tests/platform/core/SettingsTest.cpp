/*
 * Drives the layered settings store through its static interface, from defaults through a file and
 * the environment to direct Set calls, and checks which source a lookup answers with. Because the
 * store is shared by the whole process, SetUp clears and redefines the two test keys, and TearDown
 * clears the values again so nothing leaks into the next test. Write puts text in a temporary file
 * for LoadFile to read, while log_ captures the messages that bad input causes.
 */
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "platform/core/Settings.h"
#include "platform/log/ScopedLogCapture.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Settings::ResetValues();
        Settings::Define({"test.url", "PENNYROAD_TEST_URL", "test-url", "A URL", "http://default", false});
        Settings::Define({"test.secret", "PENNYROAD_TEST_SECRET", "test-secret", "A secret", "", true});
        // The process id in the name keeps test processes that run side by side from overwriting
        // each other's file.
        file_ = std::filesystem::temp_directory_path() /
                ("pennyroad-settings-" + std::to_string(::getpid()) + ".conf");
    }
    void TearDown() override {
        // Removing a file that was not written is no error, so tests that skip Write need no
        // special case.
        std::filesystem::remove(file_);
        ::unsetenv("PENNYROAD_TEST_URL");
        Settings::ResetValues();
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // LoadFile opens it.
    void Write(const std::string& text) { std::ofstream(file_) << text; }

    ScopedLogCapture log_;
    std::filesystem::path file_;
};

TEST_F(SettingsTest, LaterSourcesWinAndEarlierOnesCannotUndoThem) {
    EXPECT_EQ(Settings::Get("test.url"), "http://default");
    Write("# deployment\n\n test.url = https://school.example  \ntest.secret=s3cret\n");
    ASSERT_TRUE(Settings::LoadFile(file_, true));
    EXPECT_EQ(Settings::Get("test.url"), "https://school.example");
    EXPECT_EQ(Settings::SourceOf("test.url"), SettingSource::File);

    ::setenv("PENNYROAD_TEST_URL", "https://from-env", 1);
    Settings::LoadEnvironment();
    EXPECT_EQ(Settings::Get("test.url"), "https://from-env");
    Settings::Set("test.url", "https://from-flag", SettingSource::CommandLine);
    // Offers the file's value a second time, after the command line's: rank decides, not the order
    // of calls.
    ASSERT_TRUE(Settings::LoadFile(file_, true));
    EXPECT_EQ(Settings::Get("test.url"), "https://from-flag");
    EXPECT_FALSE(Settings::Set("no.such.key", "x", SettingSource::CommandLine));
}

TEST_F(SettingsTest, BadLinesAreReportedAndTheRestStillCounts) {
    Write("just words\n= nothing\nunknown.key = 1\ntest.url = https://ok\n");
    ASSERT_TRUE(Settings::LoadFile(file_, true));
    EXPECT_EQ(Settings::Get("test.url"), "https://ok");
    const auto errors = log_.Sink().Texts(LogLevel::Error);
    // The line without an equals sign and the one with an empty key are errors; the unknown key
    // accounts for the single warning below.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find(":1: expected key = value"), std::string::npos);
    EXPECT_NE(errors[1].find(":2:"), std::string::npos);
    EXPECT_EQ(log_.Sink().Texts(LogLevel::Warning).size(), 1u);
}

TEST_F(SettingsTest, MissingFilesAreFineUnlessAskedFor) {
    EXPECT_TRUE(Settings::LoadFile(file_, false));
    EXPECT_FALSE(Settings::LoadFile(file_, true));
    EXPECT_EQ(log_.Sink().Texts(LogLevel::Error).size(), 1u);
}

TEST_F(SettingsTest, SecretsAreNeverShown) {
    Settings::Set("test.secret", "s3cret", SettingSource::CommandLine);
    for (const std::string& line : Settings::Describe()) {
        EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
    }
    const auto lines = Settings::Describe();
    // A secret that has a value is listed as "(set)" with its source, so the listing still tells
    // where it came from.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "test.secret = (set) (command line)"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "test.url = http://default (default)"), lines.end());
}

}  // namespace
}  // namespace Engine
