/*
 * Exercises the process-wide LogConsole through its three outlets: scoped captures, standard error
 * and a log file. A ScopedLogCapture collects the lines logged during its lifetime and turns
 * standard error off until it ends, so most checks read the capture's sink. The file tests work in
 * the temporary directory and clean up after themselves.
 */
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include <unistd.h>

#include "platform/log/LogConsole.h"
#include "platform/log/ScopedLogCapture.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

TEST(LogConsoleTest, CaptureSeesEachLevelWithTextUntouched) {
    ScopedLogCapture capture;
    LogConsole::Info("<color=red>빨강</color>");
    // The braces and the colour tags above must arrive as written, since the text is a finished
    // message and not a format string.
    LogConsole::Warning("careful {0}");
    LogConsole::Error("broken");

    const std::vector<LogLine> expected{{LogLevel::Info, "<color=red>빨강</color>"},
                                        {LogLevel::Warning, "careful {0}"},
                                        {LogLevel::Error, "broken"}};
    EXPECT_EQ(capture.Sink().Lines(), expected);
    EXPECT_EQ(capture.Sink().Count(LogLevel::Error, "broken"), 1);
    EXPECT_EQ(capture.Sink().Count(LogLevel::Info, "broken"), 0);
    EXPECT_EQ(capture.Sink().Texts(LogLevel::Warning), std::vector<std::string>{"careful {0}"});
}

TEST(LogConsoleTest, CaptureEndsWithItsScopeAndRestoresStandardError) {
    const bool before = LogConsole::StandardErrorEnabled();
    std::vector<LogLine> seen;
    {
        ScopedLogCapture capture;
        EXPECT_FALSE(LogConsole::StandardErrorEnabled());
        {
            // Captures nest: a line logged here reaches both sinks, so the outer one ends with two
            // lines while the inner one holds one.
            ScopedLogCapture inner;
            LogConsole::Info("both");
            EXPECT_EQ(inner.Sink().Lines().size(), 1u);
        }
        LogConsole::Info("outer only");
        // Copied out because the sink cannot be asked once the capture has gone out of scope.
        seen = capture.Sink().Lines();
    }
    EXPECT_EQ(LogConsole::StandardErrorEnabled(), before);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].text, "outer only");
}

TEST(LogConsoleTest, FileReceivesPrefixedLines) {
    const auto folder =
        std::filesystem::temp_directory_path() / "pennyroad-log-test" / std::to_string(::getpid());
    const auto path = folder / "nested" / "game.log";
    // Clears anything left by an earlier run with the same process id, so the exact content
    // comparison below starts from nothing.
    std::filesystem::remove_all(folder);
    ScopedLogCapture quiet;
    ASSERT_TRUE(LogConsole::OpenFile(path));
    LogConsole::Info("first");
    LogConsole::Error("second");
    // Closed before the file is read back. The line logged next must leave it unchanged, which
    // shows that closing detaches the file from the console.
    LogConsole::CloseFile();
    LogConsole::Info("not in the file");

    std::ifstream in(path);
    std::stringstream content;
    content << in.rdbuf();
    EXPECT_EQ(content.str(), "[info] first\n[error] second\n");
    std::filesystem::remove_all(folder);
}

TEST(LogConsoleTest, UnopenableFileIsReportedNotFatal) {
    ScopedLogCapture capture;
    // A path below a regular file can never be created.
    const auto blocker =
        std::filesystem::temp_directory_path() / ("pennyroad-log-blocker-" + std::to_string(::getpid()));
    { std::ofstream(blocker) << "x"; }
    EXPECT_FALSE(LogConsole::OpenFile(blocker / "sub" / "game.log"));
    // The failure is itself logged as a single error line, besides the false return value.
    EXPECT_EQ(capture.Sink().Texts(LogLevel::Error).size(), 1u);
    LogConsole::Info("still works");
    EXPECT_EQ(capture.Sink().Lines().back().text, "still works");
    std::filesystem::remove(blocker);
}

TEST(LogConsoleTest, LinesFromManyThreadsArriveWhole) {
    ScopedLogCapture capture;
    constexpr int kThreads = 4;
    constexpr int kLines = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop goes on changing it while the thread runs.
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i) {
                LogConsole::Info("thread " + std::to_string(t) + " line " + std::to_string(i));
            }
        });
    }
    // Joined before the sink is read, so that no line is still on its way when the 800 are
    // counted.
    for (auto& thread : threads) {
        thread.join();
    }
    ASSERT_EQ(capture.Sink().Lines().size(), static_cast<size_t>(kThreads * kLines));
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(capture.Sink().Count(LogLevel::Info, "thread " + std::to_string(t) + " line 199"), 1);
    }
}

}  // namespace
}  // namespace Engine
