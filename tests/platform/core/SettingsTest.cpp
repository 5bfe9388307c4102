/*
 * Checks how Settings picks a value when several sources offer one, and what it logs when it turns
 * one away. Settings keeps its definitions and values in static state shared by the whole process,
 * so the fixtures reset the values around each test and capture the log for its duration. The
 * first fixture covers precedence, malformed lines, missing files and hidden secrets. The second
 * builds on it with settings that must be URLs or readable files, and feeds values in through a
 * file, the environment or a flag. Outcomes are read back with Get and SourceOf, and through the
 * exact wording of captured log lines, so rewording a message can fail tests here.
 */
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/core/Settings.h"
#include "platform/log/ScopedLogCapture.h"
#include "platform/text/Utf8.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

// The process id in the file name keeps test programs running at the same time from overwriting
// each other's settings file.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Values outlive a test because they are static, so they are cleared before the
        // definitions are made. Define runs again for the same keys before each test and has to
        // accept that.
        Settings::ResetValues();
        Settings::Define({"test.url", "PENNYROAD_TEST_URL", "test-url", "A URL", "http://default", false});
        Settings::Define({"test.secret", "PENNYROAD_TEST_SECRET", "test-secret", "A secret", "", true});
        file_ = std::filesystem::temp_directory_path() /
                ("pennyroad-settings-" + std::to_string(::getpid()) + ".conf");
    }
    void TearDown() override {
        // Removing a file that was not written is harmless here: remove just returns false.
        std::filesystem::remove(file_);
        ::unsetenv("PENNYROAD_TEST_URL");
        Settings::ResetValues();
    }
    // The temporary stream truncates the old content and closes at the end of the statement, so
    // the text is on disk before LoadFile reads it and nothing from an earlier Write remains.
    void Write(const std::string& text) { std::ofstream(file_) << text; }

    // Built before SetUp runs, so it also captures what Define and ResetValues log.
    ScopedLogCapture log_;
    std::filesystem::path file_;
};

TEST_F(SettingsTest, LaterSourcesWinAndEarlierOnesCannotUndoThem) {
    EXPECT_EQ(Settings::Get("test.url"), "http://default");
    // The comment and the blank line must be skipped, and the spaces around the key and after the
    // value trimmed: the next checks expect the URL with no blanks.
    Write("# deployment\n\n test.url = https://school.example  \ntest.secret=s3cret\n");
    ASSERT_TRUE(Settings::LoadFile(file_, true));
    EXPECT_EQ(Settings::Get("test.url"), "https://school.example");
    EXPECT_EQ(Settings::SourceOf("test.url"), SettingSource::File);

    ::setenv("PENNYROAD_TEST_URL", "https://from-env", 1);
    Settings::LoadEnvironment();
    EXPECT_EQ(Settings::Get("test.url"), "https://from-env");
    Settings::Set("test.url", "https://from-flag", SettingSource::CommandLine);
    // Loading the file again after the flag shows that the rank of the source decides, not the
    // order of the calls: the load succeeds, yet the flag's value stays.
    ASSERT_TRUE(Settings::LoadFile(file_, true));
    EXPECT_EQ(Settings::Get("test.url"), "https://from-flag");
    EXPECT_FALSE(Settings::Set("no.such.key", "x", SettingSource::CommandLine));
}

TEST_F(SettingsTest, BadLinesAreReportedAndTheRestStillCounts) {
    Write("just words\n= nothing\nunknown.key = 1\ntest.url = https://ok\n");
    ASSERT_TRUE(Settings::LoadFile(file_, true));
    EXPECT_EQ(Settings::Get("test.url"), "https://ok");
    const auto errors = log_.Sink().Texts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find(":1: expected key = value"), std::string::npos);
    EXPECT_NE(errors[1].find(":2:"), std::string::npos);
    EXPECT_EQ(log_.Sink().Texts(LogLevel::Warning).size(), 1u);
}

// The second argument says whether the file is required. Exactly one error after both calls shows
// that the optional miss logs none.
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
    // Each line reads "key = value (source)". A secret that has a value shows "(set)" in its
    // place, so one can see that it arrived without seeing what it is.
    const auto lines = Settings::Describe();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "test.secret = (set) (command line)"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "test.url = http://default (default)"), lines.end());
}

// Settings of every kind, for the table of bad values.
class SettingKindsTest : public SettingsTest {
protected:
    void SetUp() override {
        // Must come first: it resets the values and sets file_, from which caFile_ is derived
        // below.
        SettingsTest::SetUp();
        // The default is itself a valid URL, since the tests expect a refused value to leave
        // exactly this one in place.
        Settings::Define({"kind.url", "PENNYROAD_KIND_URL", "kind-url", "A server",
                          "http://default:8080/api/", false, SettingKind::HttpUrl});
        Settings::Define({"kind.optional_url", "PENNYROAD_KIND_OPTIONAL_URL", "kind-optional-url",
                          "A server or none", "", false, SettingKind::HttpUrl});
        Settings::Define(
            {"kind.ca", "PENNYROAD_KIND_CA", "kind-ca", "A file", "", false, SettingKind::ReadableFile});
        Settings::Define({"kind.name", "PENNYROAD_KIND_NAME", "kind-name", "A name", "guest", false});
        Settings::Define({"kind.secret", "PENNYROAD_KIND_SECRET", "kind-secret", "A secret", "", true});
        caFile_ = file_;
        // Path += appends without a separator, giving a sibling "….conf.pem" and not a file inside
        // a folder.
        caFile_ += ".pem";
        std::ofstream(caFile_) << "-----BEGIN CERTIFICATE-----\n";
    }
    void TearDown() override {
        for (const char* name : {"PENNYROAD_KIND_URL", "PENNYROAD_KIND_OPTIONAL_URL", "PENNYROAD_KIND_CA",
                                 "PENNYROAD_KIND_NAME", "PENNYROAD_KIND_SECRET"}) {
            ::unsetenv(name);
        }
        // The base TearDown comes last, so the values are reset once this fixture's variables and
        // file are gone.
        std::filesystem::remove(caFile_);
        SettingsTest::TearDown();
    }

    /// Gives `key` the value from `source` as the program would: a settings-file line, the
    /// environment variable, or the flag's value.
    void Give(const SettingDefinition& definition, const std::string& value, SettingSource source) {
        if (source == SettingSource::File) {
            Write("# deployment\n" + definition.key + " = " + value + "\n");
            // A failed ASSERT in a helper returns from the helper only; the calling test carries
            // on.
            ASSERT_TRUE(Settings::LoadFile(file_, true));
        } else if (source == SettingSource::Environment) {
            ::setenv(definition.environment.c_str(), value.c_str(), 1);
            // The variable is removed straight after loading, so that a later load in the same
            // test does not pick it up again.
            Settings::LoadEnvironment();
            ::unsetenv(definition.environment.c_str());
        } else {
            // The result is ignored because most callers pass values that must be refused; they
            // check the stored value and the log instead.
            Settings::Set(definition.key, value, SettingSource::CommandLine);
        }
    }

    std::filesystem::path caFile_;
};

// Runs each bad value through each source that can carry it and checks three things: the default
// is still in force, exactly one error was logged, and that line names the origin and reason
// without repeating raw control bytes or a secret.
TEST_F(SettingKindsTest, AValueNotOfItsKindIsRefusedFromEverySourceAndTheOldValueStays) {
    struct Case {
        const char* key;
        std::string value;
        std::string shown;  ///< how the error line quotes it; empty for a secret, which must not show
        // Only a fragment of the reason, looked up anywhere in the error line.
        std::string why;
        bool fitsInAFile = true;  ///< a file line cannot hold a line break
    };
    const Case cases[] = {
        {"kind.url", "javascript:alert(1)", R"v("javascript:alert(1)")v", "not an http:// or https:// URL"},
        {"kind.url", "ftp://files.example/", R"v("ftp://files.example/")v", "not an http:// or https:// URL"},
        {"kind.url", "http://", R"v("http://")v", "no host"},
        {"kind.url", "https://pupil:pw@school.example/", R"v("https://pupil:pw@school.example/")v",
         "user name"},
        {"kind.url", "http://school.example:99999/", R"v("http://school.example:99999/")v", "port"},
        {"kind.url", "http://school..example/", R"v("http://school..example/")v", "host"},
        {"kind.url", "http://[::1/", R"v("http://[::1/")v", "IPv6"},
        {"kind.url", "http://school.example/a b", R"v("http://school.example/a b")v", "percent-encoded"},
        {"kind.url", "http://school.example/#top", R"v("http://school.example/#top")v", "fragment"},
        {"kind.url", "http://school.example/%zz", R"v("http://school.example/%zz")v", "two hex digits"},
        {"kind.url", "http://sch\xffool.example/", R"v("http://sch\xffool.example/")v", "not valid UTF-8"},
        {"kind.url", "http://school.example/\x1b[2J", R"v("http://school.example/\x1b[2J")v",
         "control character"},
        {"kind.url", "http://school.example/\nforged line", R"v("http://school.example/\nforged line")v",
         "control character", false},
        {"kind.optional_url", "school.example", R"v("school.example")v", "not an http:// or https:// URL"},
        {"kind.ca", "/no/such/ca.pem", R"v("/no/such/ca.pem")v", "no file is there"},
        {"kind.ca", "/tmp", R"v("/tmp")v", "not a regular file"},
        {"kind.name", "\xc3\x28", R"v("\xc3(")v", "not valid UTF-8"},
        {"kind.name", "\"quoted\" \\ \xc2\x85", R"v("\"quoted\" \\ \u0085")v", "control character"},
        {"kind.secret", "pass\xffword", "", "not valid UTF-8"},
        {"kind.secret", "pass\x07word", "", "control character"},
    };
    const SettingSource sources[] = {SettingSource::File, SettingSource::Environment,
                                     SettingSource::CommandLine};
    for (const Case& c : cases) {
        // The reference is used across the ResetValues calls below, which clear values but leave
        // definitions in place.
        const SettingDefinition& definition = *Settings::Find(c.key);
        for (const SettingSource source : sources) {
            if (source == SettingSource::File && !c.fitsInAFile) {
                continue;
            }
            SCOPED_TRACE(std::string(c.key) + " = " + Settings::Quote(c.value) + " from source " +
                         std::to_string(static_cast<int>(source)));
            // A fresh start for each pair of value and source; otherwise the error count below
            // would include earlier cases.
            Settings::ResetValues();
            log_.Sink().Clear();
            Give(definition, c.value, source);
            EXPECT_EQ(Settings::Get(c.key), definition.defaultValue);
            EXPECT_EQ(Settings::SourceOf(c.key), SettingSource::Default);
            const auto errors = log_.Sink().Texts(LogLevel::Error);
            ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
            const std::string& line = errors[0];
            // For kind.url the origin is the file path with ":2: ", "$PENNYROAD_KIND_URL: " or
            // "--kind-url: ".
            const std::string origin = source == SettingSource::File ? file_.string() + ":2: "
                                       : source == SettingSource::Environment
                                           ? "$" + definition.environment + ": "
                                           : "--" + definition.flag + ": ";
            EXPECT_TRUE(line.starts_with(origin + "setting '" + c.key + "' ")) << line;
            EXPECT_NE(line.find(c.why), std::string::npos) << line;
            // A raw line break would let a value start a log line of its own, and a raw escape
            // byte would reach the terminal.
            EXPECT_EQ(line.find_first_of("\n\r\x1b\x07"), std::string::npos) << line;
            EXPECT_TRUE(Utf8::IsValid(line)) << line;
            if (definition.secret) {
                // Both secret values in the table begin with "pass", so finding that text would
                // mean part of the secret leaked. A new secret case has to contain it too, or this
                // check proves nothing.
                EXPECT_EQ(line.find("pass"), std::string::npos) << line;
                EXPECT_NE(line.find("not shown"), std::string::npos) << line;
            } else {
                EXPECT_NE(line.find(" = " + c.shown + " refused"), std::string::npos) << line;
                EXPECT_TRUE(
                    line.ends_with("it stays " + Settings::Quote(definition.defaultValue) + " (default)"))
                    << line;
            }
        }
    }
}

TEST_F(SettingKindsTest, ValuesOfTheirKindAreTakenAndARefusalKeepsAnEarlierSource) {
    const std::vector<std::pair<const char*, std::string>> good = {
        {"kind.url", "https://school.example:8443/api/v1/?region=kr&x=%20"},
        {"kind.url", "HTTP://127.0.0.1:8080/api/"},
        {"kind.url", "http://[::1]:5000"},
        {"kind.url", "http://school_server"},
        {"kind.optional_url", ""},
        {"kind.ca", caFile_.string()},
        {"kind.ca", ""},
        {"kind.name", "김철수"},
        {"kind.name", ""},
        {"kind.secret", "s3cret with spaces"},
    };
    for (const auto& [key, value] : good) {
        SCOPED_TRACE(std::string(key) + " = " + value);
        Settings::ResetValues();
        EXPECT_TRUE(Settings::Set(key, value, SettingSource::CommandLine));
        EXPECT_EQ(Settings::Get(key), value);
    }
    // Checked once after the loop, with no clearing in between, so it covers all the good values
    // together.
    EXPECT_TRUE(log_.Sink().Texts(LogLevel::Error).empty())
        << ::testing::PrintToString(log_.Sink().Texts(LogLevel::Error));

    // The file's good value stays when the environment's is refused; an empty value cannot unset
    // a setting that must have one.
    Settings::ResetValues();
    Give(*Settings::Find("kind.url"), "https://from-file.example/", SettingSource::File);
    Give(*Settings::Find("kind.url"), "javascript:alert(1)", SettingSource::Environment);
    // kind.optional_url accepts an empty value above and kind.url does not; the difference between
    // them is that kind.url has a non-empty default.
    EXPECT_FALSE(Settings::Set("kind.url", "", SettingSource::CommandLine));
    EXPECT_EQ(Settings::Get("kind.url"), "https://from-file.example/");
    EXPECT_EQ(Settings::SourceOf("kind.url"), SettingSource::File);
    const auto errors = log_.Sink().Texts(LogLevel::Error);
    // One error for the environment's value and one for the empty flag, in that order.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_TRUE(errors[0].ends_with(R"v(it stays "https://from-file.example/" (file))v")) << errors[0];
    EXPECT_NE(errors[1].find("cannot be left unset"), std::string::npos) << errors[1];

    // An unknown key from the file is shown escaped too.
    log_.Sink().Clear();
    // Replaces the earlier file content, so this unknown key is the only line loaded. It earns a
    // warning, not an error, and the load still succeeds.
    Write("kind.\x1b[31mname = x\n");
    ASSERT_TRUE(Settings::LoadFile(file_, true));
    const auto warnings = log_.Sink().Texts(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(R"v(unknown setting "kind.\x1b[31mname" ignored)v"), std::string::npos)
        << warnings[0];
}

}  // namespace
}  // namespace Engine
