/*
 * Checks how one thread becomes the main thread, how that registration is dropped, and how nested
 * scopes put back the previous one. The fixture opens a scope before each test body, so a test
 * that needs the uninstalled state calls Uninstall first. Install then either adopts the context
 * the calling thread has or creates one, and later calls hand back that same context, even from
 * another thread. Helper threads are joined before their results are read, since they write to
 * locals of the test.
 */
#include <memory>
#include <thread>

#include "platform/tasks/MainThread.h"
#include "platform/tasks/MainThreadScope.h"
#include "platform/tasks/SynchronizationContext.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

// Each test starts inside its own scope, so whatever the process had installed comes back after.
class MainThreadTest : public ::testing::Test {
protected:
    MainThreadScope outer_;
};

// Starts from true, so the false that the caller expects must come from the other thread's own
// answer.
bool IsMainThreadOnAnotherThread() {
    bool result = true;
    std::thread([&] { result = MainThread::IsMainThread(); }).join();
    return result;
}

TEST_F(MainThreadTest, InstallRecordsTheCallingThreadOnceAndLaterCallsChangeNothing) {
    MainThread::Uninstall();
    EXPECT_FALSE(MainThread::IsInstalled());
    EXPECT_FALSE(MainThread::IsMainThread());
    EXPECT_EQ(MainThread::Context(), nullptr);
    EXPECT_EQ(SynchronizationContext::Current(), nullptr) << "Uninstall clears the main thread's context";

    // A thread without a context gets a fresh one, made current.
    const std::shared_ptr<SynchronizationContext> installed = MainThread::Install();
    ASSERT_NE(installed, nullptr);
    EXPECT_EQ(SynchronizationContext::Current(), installed);
    EXPECT_EQ(MainThread::Context(), installed);
    EXPECT_EQ(MainThread::Id(), std::this_thread::get_id());
    EXPECT_TRUE(MainThread::IsMainThread());
    EXPECT_FALSE(IsMainThreadOnAnotherThread());

    std::shared_ptr<SynchronizationContext> fromOtherThread;
    std::thread([&] { fromOtherThread = MainThread::Install(); }).join();
    EXPECT_EQ(fromOtherThread, installed);
    EXPECT_EQ(MainThread::Id(), std::this_thread::get_id());
    EXPECT_EQ(MainThread::Install(), installed);

    MainThread::Uninstall();
    EXPECT_TRUE(installed->IsClosed());
}

TEST_F(MainThreadTest, InstallKeepsAContextTheThreadAlreadyHas) {
    MainThread::Uninstall();
    const auto own = SynchronizationContext::Create("own");
    SynchronizationContext::SetCurrent(own);
    EXPECT_EQ(MainThread::Install(), own);
    EXPECT_EQ(MainThread::Context(), own);
    MainThread::Uninstall();
    EXPECT_EQ(SynchronizationContext::Current(), nullptr);
}

TEST_F(MainThreadTest, ScopesNestAndRestoreWhatWasInstalled) {
    const std::shared_ptr<SynchronizationContext> outer = MainThread::Context();
    ASSERT_EQ(outer, outer_.Context());
    EXPECT_TRUE(outer->IsCurrent());
    std::shared_ptr<SynchronizationContext> inner;
    // The inner scope ends with the lambda, before join returns, so the checks below see the state
    // after its restore. Opening it on a different thread makes that thread the main one for the
    // scope's life.
    std::thread([&] {
        MainThreadScope run;
        inner = run.Context();
        EXPECT_TRUE(MainThread::IsMainThread());
        EXPECT_EQ(MainThread::Context(), inner);
    }).join();
    EXPECT_NE(inner, outer);
    EXPECT_TRUE(inner->IsClosed()) << "a finished run's context takes no more work";
    EXPECT_EQ(MainThread::Context(), outer);
    EXPECT_TRUE(MainThread::IsMainThread());
    EXPECT_FALSE(outer->IsClosed());
}

}  // namespace
}  // namespace Engine
