#include <csignal>
#include <cstdlib>

#include "platform/host/HeadlessHost.h"
#include "platform/host/QuitSignals.h"
#include "platform/log/ScopedLogCapture.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneObject.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

class QuitCounter : public Behaviour {
public:
    explicit QuitCounter(int* quits) : quits_(quits) {}

private:
    void OnApplicationQuit() override { ++*quits_; }
    int* quits_;
};

// The handlers are the process's: each case puts the default actions back, whatever happened.
class QuitSignalsTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { QuitSignals::Uninstall(); }
    void TearDown() override { QuitSignals::Uninstall(); }
};

TEST_P(QuitSignalsTest, EndsAHeadlessRunThroughTheQuitHooks) {
    const int signal = GetParam();
    ScopedLogCapture log;
    int quits = 0;
    Runtime runtime;
    HeadlessHost host(runtime);
    SceneObject::Create("Holder")->AddComponent<QuitCounter>(&quits);
    QuitSignals::Install();
    EXPECT_EQ(host.RunFrames(3), 3);
    std::raise(signal);
    // The frame after the signal is the last: its end runs the quit hooks and play stops.
    EXPECT_EQ(host.RunFrames(100), 1);
    EXPECT_FALSE(runtime.isPlaying());
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(QuitSignals::Received());
    EXPECT_EQ(QuitSignals::Take(), 0) << "the host took the signal";
    EXPECT_EQ(log.Sink().Count(LogLevel::Info, std::string("Quit requested by ") + QuitSignals::Name(signal) +
                                                   ": the quit steps run, then the game ends"),
              1);
}

TEST_P(QuitSignalsTest, ASecondSignalEndsTheProgramAtOnce) {
    const int signal = GetParam();
    EXPECT_EXIT(
        {
            QuitSignals::Install();
            std::raise(signal);  // taken as a quit request: the process carries on
            std::raise(signal);  // the quit steps are too slow for whoever sends a second one
            std::exit(0);
        },
        ::testing::KilledBySignal(signal), "");
}

TEST_P(QuitSignalsTest, ASignalIgnoredBeforehandStaysIgnored) {
    const int signal = GetParam();
    std::signal(signal, SIG_IGN);
    QuitSignals::Install();
    std::raise(signal);
    EXPECT_FALSE(QuitSignals::Received());
    EXPECT_EQ(QuitSignals::Take(), 0);
}

INSTANTIATE_TEST_SUITE_P(BothQuitSignals, QuitSignalsTest, ::testing::Values(SIGINT, SIGTERM),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(QuitSignals::Name(info.param)).substr(3);
                         });

}  // namespace
}  // namespace Engine
