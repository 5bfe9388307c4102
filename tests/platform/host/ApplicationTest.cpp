/*
 * Checks the folders that Application reports and the way it passes launch links to a handler. The
 * calls act on process-wide state, so what one test sets stays visible to the next. ScopedEnv
 * therefore restores the environment variables, and the link test clears the handler both before
 * and after its checks.
 */
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/host/Application.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            // The value is copied because the pointer from getenv may stop being valid once setenv
            // changes the same variable.
            old_ = old;
        }
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

private:
    // Kept as a pointer, not a copy, so the name must outlive this object; the tests pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(ApplicationTest, PersistentDataFollowsXdgThenHome) {
    const auto base =
        std::filesystem::temp_directory_path() / ("pennyroad-app-" + std::to_string(::getpid()));
    // A folder left by an earlier process with the same id would let the is_directory check pass
    // without the call creating anything.
    std::filesystem::remove_all(base);
    {
        ScopedEnv xdg("XDG_DATA_HOME", (base / "xdg").c_str());
        EXPECT_EQ(Application::persistentDataPath(), base / "xdg" / "pennyroad");
        EXPECT_TRUE(std::filesystem::is_directory(base / "xdg" / "pennyroad"));
    }
    {
        ScopedEnv relative("XDG_DATA_HOME", "not/absolute");  // ignored, as the XDG rules say
        ScopedEnv home("HOME", (base / "home").c_str());
        EXPECT_EQ(Application::persistentDataPath(), base / "home" / ".local" / "share" / "pennyroad");
    }
    std::filesystem::remove_all(base);
}

TEST(ApplicationTest, LaunchLinkWaitsForItsHandler) {
    Application::SetLaunchLinkHandler(nullptr);
    Application::OpenLaunchLink("pennyroad://open?userId=early");
    std::vector<std::string> received;
    // Setting the handler is what delivers the early link, so it arrives before the later one is
    // opened.
    Application::SetLaunchLinkHandler([&](const std::string& url) { received.push_back(url); });
    Application::OpenLaunchLink("pennyroad://open?userId=later");
    EXPECT_EQ(received,
              (std::vector<std::string>{"pennyroad://open?userId=early", "pennyroad://open?userId=later"}));
    EXPECT_EQ(Application::absoluteURL(), "pennyroad://open?userId=later");
    Application::SetLaunchLinkHandler(nullptr);
}

TEST(ApplicationTest, StreamingAssetsLiveInTheDataFolder) {
    Application::SetDataPath("/opt/pennyroad/resources");
    EXPECT_EQ(Application::streamingAssetsPath(),
              std::filesystem::path("/opt/pennyroad/resources/StreamingAssets"));
    EXPECT_FALSE(Application::isPlaying()) << "no engine runs in this test";
}

}  // namespace
}  // namespace Engine
