/*
 * Drives the lobby window in the real scene: taps at screen positions, a login answered by an
 * in-test server, the stage popup, the guide, the exit and the built-in pupil's way in. A test
 * gives the session a uuid, or leaves it out to meet the login panel, and loads the scene with
 * StartGame(). Press() then taps, and RunUntil() alternates frames with waiting for web answers.
 * The session, the chosen stage and the settings are static, so SetUp() and TearDown() both reset
 * them.
 */
#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "framework/shell/KDeploymentSettings.h"
#include "framework/shell/KScene.h"
#include "game/autoplay/FbAutoPlayer.h"
#include "game/board/FbBoardGame.h"
#include "game/core/FbNetDataCenter.h"
#include "game/scenes/FbRoot.h"
#include "game/scenes/FbScene_BoardGame.h"
#include "game/scenes/FbScene_Lobby.h"
#include "game/screens/FbWindow_Lobby.h"
#include "platform/core/Settings.h"
#include "platform/host/HeadlessHost.h"
#include "platform/input/Input.h"
#include "platform/input/Screen.h"
#include "platform/input/ScriptedInput.h"
#include "platform/log/ScopedLogCapture.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/SceneQueries.h"
#include "platform/web/WebRequestDriver.h"
#include "school/LogInPanel.h"
#include "school/NetworkManager.h"
#include "school/StarDataManager.h"
#include "tests/school/SchoolTestServer.h"
#include "tests/support/ScreenTap.h"
#include "tests/support/ShippedResources.h"

#include <gtest/gtest.h>

namespace Oskel::Pennyroad {
namespace {

using Testing::SchoolTestServer;

/// The game's own scene on a headless 1280 x 720 screen, its school session pointed at the in-test
/// school server (one pupil), the lobby's buttons pressed where they are on the screen.
class FbWindow_LobbyTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Testing::UseShippedResources();
        Engine::Screen::SetResolution(1280, 720);
        KDeploymentSettings::Define();
        // The order is define, reset, set: a reset after the Set calls below would drop the test's
        // values.
        Engine::Settings::ResetValues();
        Engine::Settings::Set(KDeploymentSettings::kSchoolServerUrl, server.BaseUrl() + "/",
                              Engine::SettingSource::CommandLine);
        // Login id and password must equal those of the "guest" pupil added below, or the guest
        // login in the last test could not end as uuid-guest.
        Engine::Settings::Set(KDeploymentSettings::kGuestLoginId, "guest",
                              Engine::SettingSource::CommandLine);
        Engine::Settings::Set(KDeploymentSettings::kGuestPassword, "guest-secret1",
                              Engine::SettingSource::CommandLine);
        // The number 1001 is what the exit test expects as userNo in this pupil's requests.
        server.AddPupil({"uuid-kim", "1001", "kim", "pw-kim"});
        server.AddPupil({"uuid-guest", "9000", "guest", "guest-secret1", true});
        std::random_device random;
        // The random suffix gives each test its own folder, so no outbox file is shared with
        // another run.
        dataFolder = std::filesystem::temp_directory_path() / ("pennyroad-lobby-" + std::to_string(random()));
        std::filesystem::create_directories(dataFolder);
        NetworkManager::ResetSession();
        // The limit is static, so TearDown() has to put the retry policy's own value back.
        NetworkManager::attemptTimeoutSeconds = 2.0;
        NetworkManager::outboxFile = dataFolder / "school-outbox.json";
        FbNetDataCenter::Stage = 0;
        Engine::Resources::InstallSceneProvider(runtime);
        // The engine's input is shared while the script belongs to the fixture, so TearDown()
        // takes the script out before it is destroyed.
        Engine::Input::AddSource(script);
    }
    void TearDown() override {
        Engine::Input::RemoveSource(script);
        NetworkManager::ResetSession();
        NetworkManager::attemptTimeoutSeconds = RetryPolicy::kAttemptTimeoutSeconds;
        NetworkManager::outboxFile.clear();
        FbNetDataCenter::Stage = 0;
        Engine::Settings::ResetValues();
        // With an error code remove_all does not throw on a file system error, so a folder that
        // cannot be deleted does not fail the test.
        std::error_code ignored;
        std::filesystem::remove_all(dataFolder, ignored);
    }

    /// Loads the game's scene; its first frame shows the lobby (the root's start scene).
    FbWindow_Lobby* StartGame() {
        // EXPECT, not ASSERT: a fatal assertion needs a function that returns void, and this one
        // returns the window.
        EXPECT_TRUE(runtime.LoadScene("Main"));
        host.RunFrames(2);
        EXPECT_EQ(KScene::Current(), FbRoot::Instance()->Scene_Lobby());
        return Engine::FindObjectOfType<FbWindow_Lobby>();
    }
    Engine::SceneObject* Find(const std::string& path) const {
        // Paths start below the lobby window. A missing window and a missing path both give null,
        // which Press() reports together with the path.
        FbWindow_Lobby* window = Engine::FindObjectOfType<FbWindow_Lobby>(true);
        Engine::Transform* found = window ? window->transform()->Find(path) : nullptr;
        return found ? found->sceneObject() : nullptr;
    }
    /// A tap on the object's centre, as a pupil's finger: only what is shown on top gets it.
    void Press(const std::string& path) {
        Engine::SceneObject* target = Find(path);
        // A failed ASSERT leaves only Press(); the calling test goes on with its next line.
        ASSERT_NE(target, nullptr) << path;
        ASSERT_TRUE(target->activeInHierarchy()) << path;
        Engine::Testing::TapAndRun(script, host, Engine::Testing::ScreenCentreOf(*target));
    }
    /// Frames until `done()` (at most a few seconds of real time, the server answering meanwhile).
    bool RunUntil(const std::function<bool()>& done) {
        // The limit is measured in real time because the server answers in real time, while each
        // frame advances the game by 0.1 seconds however quickly it runs.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            // A game that has quit ends the wait early, since further frames could not bring the
            // condition about.
            if (std::chrono::steady_clock::now() > deadline || !runtime.isPlaying()) {
                return false;
            }
            // The frame comes first, so a request it starts can already move on during the wait,
            // before done() is asked again.
            host.RunFrames(1);
            runtime.Service<Engine::WebRequestDriver>().WaitForActivity(2);
        }
        return true;
    }
    int LinesWith(const std::string& part) const {
        int count = 0;
        // Counts lines, not occurrences, and matches any substring: "[Button]StageSelect" finds
        // the picks of every stage, "[Button]StageSelect:5" those of stage 5.
        for (const std::string& line : log.Sink().Texts(Engine::LogLevel::Info)) {
            count += line.find(part) != std::string::npos ? 1 : 0;
        }
        return count;
    }
    std::vector<std::string> Errors() const { return log.Sink().Texts(Engine::LogLevel::Error); }
    static FbBoardGame* LiveMatch() {
        // Null without a root, without a board game scene and while no match is up, so RunUntil()
        // can poll it from the lobby on.
        FbScene_BoardGame* scene = FbRoot::Instance() ? FbRoot::Instance()->Scene_BoardGame() : nullptr;
        return scene ? scene->CurrentBoardGame() : nullptr;
    }

    // Members are destroyed in reverse order: the host, which refers to the runtime, goes before
    // it, and the log capture and the server outlive both.
    SchoolTestServer server;
    std::filesystem::path dataFolder;
    Engine::ScopedLogCapture log;
    Engine::Runtime runtime;
    Engine::HeadlessHost host{runtime, 0.1};
    Engine::ScriptedInput script;
};

// Login and being known are separate: setting the uuid alone, with no request answered, is enough
// to take the panel away on the next frame.
TEST_F(FbWindow_LobbyTest, TheLoginPanelCoversTheLobbyUntilThePupilIsKnown) {
    StartGame();
    Engine::SceneObject* panel = Engine::FindObjectOfType<LogInPanel>(true)->sceneObject();
    EXPECT_TRUE(panel->activeInHierarchy()) << "nobody is known at a start without a link";
    // The play button lies under the panel: a tap there is the panel's, and nothing starts.
    Press("Cover/BtnPlay");
    // A play press that got through would open this page and log in, so a hidden page and an empty
    // request list together show that the panel took the tap.
    EXPECT_FALSE(Find("Lobby")->activeSelf());
    EXPECT_TRUE(server.Requests().empty());

    NetworkManager::uuid = "uuid-kim";  // what a launch link hands over
    host.RunFrames(1);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_TRUE(Errors().empty());
}

// A stage other than 0 makes the play button start that stage directly, while 0 opens the lobby
// page, as the next test shows.
TEST_F(FbWindow_LobbyTest, PlayWithAPresetStageLogsInAndStartsItAtOnce) {
    NetworkManager::uuid = "uuid-kim";
    StartGame();
    FbNetDataCenter::Stage = 2;  // as a launch that names a stage sets it
    // The server holds its answers back: the stage must not wait for the login.
    server.SetMode(SchoolTestServer::Mode::Silent);
    Press("Cover/BtnPlay");

    EXPECT_EQ(LinesWith("[Button]StageSelect:2"), 1);
    EXPECT_TRUE(NetworkManager::IsLoggingIn());
    EXPECT_FALSE(NetworkManager::isLogin);
    ASSERT_TRUE(RunUntil([] { return LiveMatch() != nullptr; }));
    EXPECT_EQ(KScene::Current(), FbRoot::Instance()->Scene_BoardGame());
    EXPECT_EQ(FbNetDataCenter::Stage, 2);
    // Position 0 means the name begins with "Stage2"; whatever follows it does not matter.
    EXPECT_EQ(LiveMatch()->sceneObject()->name().find("Stage2"), 0u) << LiveMatch()->sceneObject()->name();
    EXPECT_FALSE(NetworkManager::isLogin) << "the match started before the server answered";
    EXPECT_TRUE(NetworkManager::IsLoggingIn());
}

TEST_F(FbWindow_LobbyTest, PlayWithoutAStageShowsTheLobbyPageAndLoadsNothing) {
    NetworkManager::uuid = "uuid-kim";
    StartGame();
    ASSERT_FALSE(Find("Lobby")->activeSelf());
    Press("Cover/BtnPlay");
    EXPECT_TRUE(Find("Lobby")->activeInHierarchy());
    EXPECT_EQ(LinesWith("[Button]StageSelect"), 0);
    // Extra frames give a match started by mistake time to appear before the checks that there is
    // none.
    host.RunFrames(5);
    EXPECT_EQ(KScene::Current(), FbRoot::Instance()->Scene_Lobby());
    EXPECT_EQ(LiveMatch(), nullptr);
    ASSERT_TRUE(RunUntil([] { return NetworkManager::isLogin; })) << "the play button logs the pupil in";

    // Logged in, play again does not log in again.
    Engine::FindObjectOfType<FbWindow_Lobby>()->OnClick_Play();
    Press("Lobby/BtnStageSelect");
    EXPECT_TRUE(Find("PopupStageSelect")->activeInHierarchy());
    EXPECT_EQ(server.Requests("game/userInfo").size(), 1u);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(FbWindow_LobbyTest, TheStagePopupShowsThePupilsStarsAndItsButtonsStartTheirStage) {
    NetworkManager::uuid = "uuid-kim";
    StartGame();
    // The last index counts stages from zero, so stage n sits at n - 1; the braces leave every
    // other stage at 0 stars.
    StarDataManager::Grid stars{};
    stars[0][0][1] = 2;  // stage 2
    stars[0][0][5] = 3;  // stage 6
    StarDataManager::Instance()->SetStarDatas(stars);
    Press("Cover/BtnPlay");
    Press("Lobby/BtnStageSelect");
    for (int stage = 1; stage <= 6; ++stage) {
        for (int star = 1; star <= 3; ++star) {
            const std::string path = "PopupStageSelect/Panel/Stages/Stage" + std::to_string(stage) +
                                     "/Stars/Star" + std::to_string(star) + "/On";
            ASSERT_NE(Find(path), nullptr) << path;
            // Star k is lit when k is at most the stage's count. Stage 2 holds 2, so Star1 and
            // Star2 are on and Star3 is off; stage 1 holds 0 and shows none.
            EXPECT_EQ(Find(path)->activeSelf(), star <= stars[0][0][stage - 1]) << path;
        }
    }
    Press("PopupStageSelect/Panel/BtnClose");
    EXPECT_FALSE(Find("PopupStageSelect")->activeSelf());
    Press("Lobby/BtnStageSelect");
    Press("PopupStageSelect/Panel/Stages/Stage5");
    EXPECT_EQ(LinesWith("[Button]StageSelect:5"), 1);
    ASSERT_TRUE(RunUntil([] { return LiveMatch() != nullptr; }));
    EXPECT_EQ(FbNetDataCenter::Stage, 5);
    EXPECT_EQ(LiveMatch()->sceneObject()->name().find("Stage5"), 0u) << LiveMatch()->sceneObject()->name();
}

TEST_F(FbWindow_LobbyTest, ExitWithNobodyLoggedInSendsNothingAndQuits) {
    NetworkManager::uuid = "uuid-kim";  // known, so the lobby shows, but not logged in
    StartGame();
    Press("Cover/BtnExit");
    EXPECT_FALSE(runtime.isPlaying());
    EXPECT_EQ(LinesWith("<color=clear>버튼 - 게임종료</color>"), 1);
    // Quitting ends the frames, but a request already sent could still be travelling; this real
    // pause lets it arrive before the list is read as empty.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(FbWindow_LobbyTest, ExitOfALoggedInPupilSendsTheLastTimeLogFirst) {
    NetworkManager::uuid = "uuid-kim";
    StartGame();
    Press("Cover/BtnPlay");
    ASSERT_TRUE(RunUntil([] { return NetworkManager::isLogin; }));
    // The first row must be in before the count is taken, or it could arrive during the exit and
    // pass for the exit's own log.
    ASSERT_TRUE(RunUntil([this] { return server.TimeLogRows() >= 1; }));
    const int before = server.TimeLogRows();
    Press("Lobby/BtnExit");
    EXPECT_FALSE(runtime.isPlaying());
    // The quit hook gave the time logs their time to leave.
    EXPECT_GT(server.TimeLogRows(), before);
    for (const auto& request : server.Requests("game/over")) {
        EXPECT_EQ(request.Field("userNo"), "1001");
    }
}

TEST_F(FbWindow_LobbyTest, TheGuideOpensAtItsFirstPageAndTurnsPages) {
    NetworkManager::uuid = "uuid-kim";
    StartGame();
    Press("Cover/BtnPlay");
    Press("Lobby/BtnGameInfo");
    EXPECT_EQ(LinesWith("<color=clear>버튼 - 게임방법</color>"), 1);
    ASSERT_TRUE(Find("Guide")->activeInHierarchy());
    EXPECT_TRUE(Find("Guide/Panel/Pages/Page1")->activeSelf());
    EXPECT_FALSE(Find("Guide/Panel/Bar/BtnPrevious")->activeSelf()) << "nothing before the first page";
    // Two steps on from page 1 reach page 3, and one step back gives page 2.
    Press("Guide/Panel/Bar/BtnNext");
    Press("Guide/Panel/Bar/BtnNext");
    EXPECT_FALSE(Find("Guide/Panel/Pages/Page1")->activeSelf());
    EXPECT_TRUE(Find("Guide/Panel/Pages/Page3")->activeSelf());
    Press("Guide/Panel/Bar/BtnPrevious");
    EXPECT_TRUE(Find("Guide/Panel/Pages/Page2")->activeSelf());
    // Closing on page 2 gives the reopening check its meaning: closed on page 1, it would pass
    // even if the guide kept its page.
    Press("Guide/Panel/BtnClose");
    EXPECT_FALSE(Find("Guide")->activeSelf());
    Press("Lobby/BtnGameInfo");
    EXPECT_TRUE(Find("Guide/Panel/Pages/Page1")->activeSelf()) << "opened again at the start";
    EXPECT_TRUE(Errors().empty());
}

// Each case builds its own runtime and host inside the loop, so the second starts from a newly
// loaded scene. RunUntil() drives the fixture's host, which is idle here, so the loop below
// repeats its pattern of frame and wait.
TEST_F(FbWindow_LobbyTest, TheBuiltInPupilGetsInThroughTheLoginPanelAndPlaysOn) {
    struct Case {
        const char* loginId;
        const char* password;
        const char* uuid;
        const char* tap;
    };
    // An empty login id sends the pupil to the guest button, and the uuid then comes from the
    // guest account set in SetUp().
    for (const Case& test :
         {Case{"kim", "pw-kim", "uuid-kim", "login"}, Case{"", "", "uuid-guest", "guest login"}}) {
        SCOPED_TRACE(test.tap);
        Engine::Runtime run;
        Engine::HeadlessHost frames{run, 0.1};
        Engine::Resources::InstallSceneProvider(run);
        // Forgets the uuid of the case before; with it still known, the login panel would not
        // show.
        NetworkManager::ResetSession();
        ASSERT_TRUE(run.LoadScene("Main"));
        frames.RunFrames(2);
        FbAutoPlayer* pupil = FbAutoPlayer::InstallWholePath(1, 3, {}, {});
        pupil->LoginId = test.loginId;
        pupil->LoginPassword = test.password;
        // The reference tests false once its object is gone, so the loop can ask it after every
        // frame without touching a destroyed pupil.
        const Engine::Ref<FbAutoPlayer> alive(pupil);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!(alive && alive->ActionCount("stage 3") > 0) && std::chrono::steady_clock::now() < deadline) {
            frames.RunFrames(1);
            run.Service<Engine::WebRequestDriver>().WaitForActivity(2);
        }
        ASSERT_TRUE(alive);
        EXPECT_EQ(NetworkManager::uuid, test.uuid);
        EXPECT_FALSE(Engine::FindObjectOfType<LogInPanel>(true)->sceneObject()->activeSelf());
        // Exactly one tap each: the pupil must not press a button again while it waits for the
        // login or the next screen.
        for (const char* tap : {test.tap, "play", "stage selection", "stage 3"}) {
            EXPECT_EQ(alive->ActionCount(tap), 1) << tap;
        }
        // The loop stops at the tap on stage 3; the match is given these frames to come up.
        frames.RunFrames(3);
        EXPECT_EQ(FbNetDataCenter::Stage, 3);
        EXPECT_NE(LiveMatch(), nullptr);
    }
    EXPECT_TRUE(Errors().empty());
}

}  // namespace
}  // namespace Oskel::Pennyroad
