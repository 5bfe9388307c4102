#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "SchoolTestServer.h"
#include "framework/shell/KDeploymentSettings.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/SceneObject.h"
#include "platform/text/DateTime.h"
#include "platform/web/WebRequestDriver.h"
#include "school/NetworkManager.h"
#include "school/SessionClock.h"
#include "tests/support/WindowTestScene.h"

#include <gtest/gtest.h>

namespace Oskel::Pennyroad::Testing {

/// A clock the test moves: the wall clock of the pauses between attempts and the local time of
/// the shutdown period. Read from the server's threads too.
class FakeClock final : public SessionClock {
public:
    double WallSeconds() const override { return wall_.load(); }
    Engine::DateTime LocalNow() const override {
        std::lock_guard lock(mutex_);
        return local_;
    }
    void Advance(double seconds) { wall_.store(wall_.load() + seconds); }
    void SetLocal(const Engine::DateTime& now) {
        std::lock_guard lock(mutex_);
        local_ = now;
    }

private:
    std::atomic<double> wall_{1000.0};
    mutable std::mutex mutex_;
    Engine::DateTime local_{2027, 3, 2, 10, 0};
};

/// The school session against the in-test school server: the shipped session prefab on the
/// windows' headless 1280 x 720 screen (a game frame is 0.25 s), the server's address and a guest
/// account in the deployment settings, the outbox in a fresh folder and a fake clock.
class SchoolSessionTest : public WindowTestScene {
protected:
    static constexpr const char* kGuestPassword = "guest-secret1";

    void SetUp() override {
        WindowTestScene::SetUp();
        host.SetStepSeconds(0.25);

        KDeploymentSettings::Define();
        Engine::Settings::ResetValues();
        using Engine::SettingSource;
        Engine::Settings::Set(KDeploymentSettings::kSchoolServerUrl, server.BaseUrl() + "/",
                              SettingSource::CommandLine);
        Engine::Settings::Set(KDeploymentSettings::kGuestLoginId, "guest", SettingSource::CommandLine);
        Engine::Settings::Set(KDeploymentSettings::kGuestPassword, kGuestPassword,
                              SettingSource::CommandLine);

        std::random_device random;
        dataFolder =
            std::filesystem::temp_directory_path() / ("pennyroad-school-" + std::to_string(random()));
        std::filesystem::create_directories(dataFolder);
        NetworkManager::ResetSession();
        NetworkManager::SetClock(clock);
        NetworkManager::attemptTimeoutSeconds = 2.0;
        NetworkManager::outboxFile = OutboxFile();
        server.SetClock([clock = clock] { return clock->WallSeconds(); });

        server.AddPupil({"uuid-kim", "1001", "kim", "pw-kim"});
        server.AddPupil({"uuid-guest", "9000", "guest", kGuestPassword, true});
    }

    void TearDown() override {
        WindowTestScene::TearDown();
        NetworkManager::ResetSession();
        NetworkManager::SetClock(nullptr);
        NetworkManager::attemptTimeoutSeconds = RetryPolicy::kAttemptTimeoutSeconds;
        NetworkManager::outboxFile.clear();
        Engine::Settings::ResetValues();
        std::error_code ignored;
        std::filesystem::remove_all(dataFolder, ignored);
    }

    std::filesystem::path OutboxFile() const { return dataFolder / "school-outbox.json"; }

    /// A copy of the shipped layout `name` (under Prefabs/School/), at the root or under `parent`.
    static Engine::SceneObject* Layout(const std::string& name, Engine::Transform* parent = nullptr) {
        auto* prefab = Engine::Resources::Load<Engine::SceneObject>("Prefabs/School/" + name);
        EXPECT_NE(prefab, nullptr) << name;
        return prefab ? Engine::Instantiate(*prefab, parent) : nullptr;
    }
    /// The session object, as the game's scene holds it.
    Engine::SceneObject* StartSession() {
        session = Layout("Session");
        return session;
    }
    /// The session object gone and made again: what a new start of the game does (the outbox file
    /// stays, the session's fields start over).
    void RestartSession() {
        Engine::Object::DestroyImmediate(session);
        NetworkManager::ResetSession();
        StartSession();
    }

    std::size_t RequestsInFlight() { return runtime.Service<Engine::WebRequestDriver>().ActiveCount(); }

    /// Runs frames until `done()` holds or `realSeconds` pass; while nothing is on the wire the
    /// fake wall clock moves `idleStep` seconds a frame (so pauses between attempts elapse).
    bool RunUntil(const std::function<bool()>& done, double idleStep = 0.0, double realSeconds = 10.0) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline || !runtime.isPlaying()) {
                return false;
            }
            host.RunFrames(1);
            if (RequestsInFlight() > 0) {
                runtime.Service<Engine::WebRequestDriver>().WaitForActivity(2);
            } else if (idleStep > 0) {
                clock->Advance(idleStep);
            }
        }
        return true;
    }
    /// Frames for `seconds` of game time (the host's step is 0.25 s).
    void RunGameSeconds(double seconds) {
        const double until = Engine::Time::time() + seconds;
        RunUntil([until] { return Engine::Time::time() >= until; });
    }
    /// Logs in the pupil `uuid` through the user-info login, as the lobby's play button does.
    bool LogIn(const std::string& uuid) {
        NetworkManager::uuid = uuid;
        NetworkManager::Login();
        return RunUntil([] { return NetworkManager::isLogin; });
    }
    /// Runs until nothing is on the wire and no request has arrived for a few frames.
    bool Settle() {
        int quiet = 0;
        std::size_t count = server.Requests().size();
        return RunUntil([&] {
            const std::size_t now = server.Requests().size();
            quiet = RequestsInFlight() == 0 && now == count ? quiet + 1 : 0;
            count = now;
            return quiet >= 5;
        });
    }

    std::vector<std::string> Lines(Engine::LogLevel level) const { return log.Sink().Texts(level); }
    bool Logged(Engine::LogLevel level, const std::string& part) const {
        for (const std::string& line : Lines(level)) {
            if (line.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    SchoolTestServer server;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::filesystem::path dataFolder;
    Engine::SceneObject* session = nullptr;
};

}  // namespace Oskel::Pennyroad::Testing
