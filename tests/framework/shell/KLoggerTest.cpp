/*
 * Checks the level and exact text that each KLogger form writes, by capturing the log and
 * comparing whole lines in order. Formatting errors must reach the caller and leave the log empty.
 * A last test pins the static defaults of KEngineBase.
 */
#include <vector>

#include "framework/shell/KEngineBase.h"
#include "framework/shell/KLogger.h"
#include "platform/log/ScopedLogCapture.h"

#include <gtest/gtest.h>

namespace Oskel {
namespace {

using Engine::LogLevel;
using Engine::LogLine;

TEST(KLoggerTest, EachFormWritesOneLineAtItsLevel) {
    Engine::ScopedLogCapture capture;
    // Text without arguments is formatted too, so literal braces have to be doubled.
    KLogger::Write("plain {{braces}}");
    KLogger::WriteFormat("x={0}", {5});
    KLogger::WriteWarning("careful {0} {1}", {"a", 2});
    KLogger::WriteError("[KAsset][{0}]{1}", {"Dice", "missing"});
    KLogger::ColorWrite(eLogColor::CYAN, "x={0}", {5});
    // WHITE adds no colour tag, which is why the table in the next test leaves it out.
    KLogger::ColorWrite(eLogColor::WHITE, "untagged");

    const std::vector<LogLine> expected{
        {LogLevel::Info, "plain {braces}"},          {LogLevel::Info, "x=5"},
        {LogLevel::Warning, "careful a 2"},          {LogLevel::Error, "[KAsset][Dice]missing"},
        {LogLevel::Info, "<color=cyan>x=5</color>"}, {LogLevel::Info, "untagged"},
    };
    EXPECT_EQ(capture.Sink().Lines(), expected);
}

TEST(KLoggerTest, ColourTagsFollowTheTable) {
    struct Case {
        eLogColor colour;
        const char* tag;
    };
    const Case cases[] = {{eLogColor::BLACK, "<color=black>"},   {eLogColor::RED, "<color=red>"},
                          {eLogColor::YELLOW, "<color=yellow>"}, {eLogColor::BLUE, "<color=blue>"},
                          {eLogColor::GRAY, "<color=gray>"},     {eLogColor::GREEN, "<color=green>"},
                          {eLogColor::CYAN, "<color=cyan>"},     {eLogColor::CLEAR, "<color=clear>"}};
    for (const Case& c : cases) {
        // A new capture for each colour lets the row expect exactly one line.
        Engine::ScopedLogCapture capture;
        KLogger::ColorWrite(c.colour, "t");
        ASSERT_EQ(capture.Sink().Lines().size(), 1u);
        EXPECT_EQ(capture.Sink().Lines()[0].text, std::string(c.tag) + "t</color>");
    }
}

TEST(KLoggerTest, FlaggedFormsWriteOnlyWhenTrue) {
    Engine::ScopedLogCapture capture;
    KLogger::Write(false, "no");
    KLogger::WriteWarning(false, "no");
    KLogger::WriteError(false, "no");
    // After the flag these forms format like the others: {0} becomes 1.
    KLogger::Write(true, "yes {0}", {1});
    KLogger::WriteError(true, "bad");
    const std::vector<LogLine> expected{{LogLevel::Info, "yes 1"}, {LogLevel::Error, "bad"}};
    EXPECT_EQ(capture.Sink().Lines(), expected);
}

// A lone brace cannot be parsed, and {1} needs a second argument when only index 0 is given. Both
// throw before anything is written.
TEST(KLoggerTest, AMalformedFormatReachesTheCaller) {
    Engine::ScopedLogCapture capture;
    EXPECT_THROW(KLogger::Write("a literal { brace"), Engine::FormatError);
    EXPECT_THROW(KLogger::Write("{1}", {0}), Engine::FormatError);
    EXPECT_TRUE(capture.Sink().Lines().empty());
}

TEST(KEngineBaseTest, DefaultsAndTheApiAddress) {
    EXPECT_TRUE(KEngineBase::Sound);
    EXPECT_FALSE(KEngineBase::GameRelease);
    EXPECT_EQ(KEngineBase::TempDataPath, "Assets/Kairo/Data");
    // The expected address is built from ContentServerUrl, so the check holds whatever server is
    // set.
    EXPECT_EQ(KEngineBase::ContentServerApiUrl(), KEngineBase::ContentServerUrl + "/api");
}

}  // namespace
}  // namespace Oskel
