#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "framework/shell/KAssetManager.h"
#include "framework/shell/KDeploymentSettings.h"
#include "framework/shell/KSoundManager.h"
#include "game/autoplay/FbAutoPlayer.h"
#include "game/board/FbBoardGame.h"
#include "game/core/FbNetDataCenter.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/core/Settings.h"
#include "platform/host/Application.h"
#include "platform/host/HeadlessHost.h"
#include "platform/input/Screen.h"
#include "platform/log/ScopedLogCapture.h"
#include "platform/math/Random.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Runtime.h"
#include "platform/web/WebRequestDriver.h"
#include "school/NetworkManager.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/ShippedResources.h"

#include <gtest/gtest.h>

namespace Oskel::Pennyroad {
namespace {

constexpr const char* kPupil = "lobby-path-pupil-0001";
// A seed in which the built-in pupil wins stage 1: a stage clear and three stars.
constexpr std::uint32_t kSeed = 1;

/// The stand-in school server program on a free loopback port, its database in a fresh folder,
/// with one pupil.
class SchoolServerProgram {
public:
    explicit SchoolServerProgram(const std::filesystem::path& folder)
        : folder_(folder), db_((folder / "school.db").string()) {
        Engine::Testing::ChildProgram add(SCHOOL_SERVER_PROGRAM,
                                          {"add-pupil", "--db", db_, "--login", "lobby", "--password",
                                           "lobby-password-1", "--uuid", kPupil},
                                          folder / "add.err");
        add.ReadAll();
        added_ = add.Wait() == 0;
        serve_ = std::make_unique<Engine::Testing::ChildProgram>(
            SCHOOL_SERVER_PROGRAM, std::vector<std::string>{"serve", "--db", db_, "--port", "0"},
            folder / "serve.err");
        const std::regex listening(R"(listening on (http://127\.0\.0\.1:\d+))");
        for (std::string line = serve_->ReadLine(); !line.empty(); line = serve_->ReadLine()) {
            std::smatch match;
            if (std::regex_search(line, match, listening)) {
                url_ = match[1];
                break;
            }
        }
    }
    ~SchoolServerProgram() { Stop(); }

    bool Started() const { return added_ && !url_.empty(); }
    const std::string& Url() const { return url_; }
    /// Stops the server (SIGTERM), true when it ended cleanly.
    bool Stop() {
        if (!serve_) {
            return false;
        }
        serve_->Signal(SIGTERM);
        const bool clean = serve_->Wait() == 0;
        serve_.reset();
        return clean;
    }
    /// What the server holds of the pupil, as its `records` command prints it.
    std::string Records() const {
        Engine::Testing::ChildProgram records(
            SCHOOL_SERVER_PROGRAM, {"records", "--db", db_, "--uuid", kPupil}, folder_ / "records.err");
        std::string text = records.ReadAll();
        records.Wait();
        return text;
    }

private:
    std::filesystem::path folder_;
    std::string db_;
    bool added_ = false;
    std::string url_;
    std::unique_ptr<Engine::Testing::ChildProgram> serve_;
};

/// The game's whole way for a pupil whom a launch link names, from the start to the lobby's exit
/// after a finished match, pressed through the real buttons by the built-in pupil, headless with a
/// fixed seed, against the stand-in school server program.
class LobbyPathScenarioTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        folder =
            std::filesystem::temp_directory_path() / ("pennyroad-lobby-path-" + std::to_string(random()));
        std::filesystem::create_directories(folder);
        server = std::make_unique<SchoolServerProgram>(folder);
        ASSERT_TRUE(server->Started());

        Engine::Testing::UseShippedResources();
        Engine::Screen::SetResolution(1280, 720);
        KDeploymentSettings::Define();
        Engine::Settings::ResetValues();
        Engine::Settings::Set(KDeploymentSettings::kSchoolServerUrl, server->Url(),
                              Engine::SettingSource::CommandLine);
        NetworkManager::ResetSession();
        NetworkManager::outboxFile = folder / "school-outbox.json";
        FbNetDataCenter::Stage = 0;
        Engine::Resources::InstallSceneProvider(runtime);
        // As the program: assets named without a kind come from the resources, the sound effects
        // from their folder there.
        assetType = KAssetManager::DefaultAssetType;
        KAssetManager::DefaultAssetType = eAssetType::EngineResources;
        KSoundManager::EffectBasePath = "Sound/Etc";
    }
    void TearDown() override {
        KAssetManager::DefaultAssetType = assetType;
        KSoundManager::EffectBasePath = ".";
        NetworkManager::ResetSession();
        NetworkManager::outboxFile.clear();
        FbNetDataCenter::Stage = 0;
        Engine::Settings::ResetValues();
        server.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    /// Frames until the game quits (at most `limit`), each waiting for the server while a request
    /// is on the wire, as the headless program runs them.
    void RunToTheEnd(int limit) {
        Engine::WebRequestDriver& driver = runtime.Service<Engine::WebRequestDriver>();
        for (int frame = 0; frame < limit && runtime.isPlaying(); ++frame) {
            if (driver.ActiveCount() > 0) {
                driver.WaitForActivity(10);
            }
            host.RunFrames(1);
        }
    }
    /// The index of the first info line at or after `from` containing `part`, or -1.
    int LineWith(const std::string& part, int from = 0) const {
        const std::vector<std::string> lines = log.Sink().Texts(Engine::LogLevel::Info);
        for (int k = std::max(from, 0); k < static_cast<int>(lines.size()); ++k) {
            if (lines[static_cast<std::size_t>(k)].find(part) != std::string::npos) {
                return k;
            }
        }
        return -1;
    }

    std::filesystem::path folder;
    eAssetType assetType = eAssetType::EngineResources;
    std::unique_ptr<SchoolServerProgram> server;
    Engine::ScopedLogCapture log;
    Engine::Runtime runtime;
    Engine::HeadlessHost host{runtime, 0.1};
};

TEST_F(LobbyPathScenarioTest, APupilGoesFromTheStartThroughAWonMatchBackToTheLobbyAndOut) {
    Engine::Application::OpenLaunchLink(std::string("pennyroad://open?uuid=") + kPupil);
    ASSERT_TRUE(runtime.LoadScene("Main"));
    host.RunFrames(1);
    Engine::Random::InitState(kSeed);
    std::string result;
    bool back = false;
    // What the pupil had tapped outside the match when it came back (it goes with the game's end).
    std::map<std::string, int> tapped;
    FbAutoPlayer* pupil = FbAutoPlayer::InstallWholePath(
        kSeed, 0, [&result](const FbBoardGame& game) { result = game.RankingText(); }, {});
    pupil->OnBackInLobby = [&back, &tapped, self = Engine::Ref<FbAutoPlayer>(pupil)] {
        back = true;
        for (const char* tap : {"play", "stage selection", "stage 1", "close result"}) {
            tapped[tap] = self ? self->ActionCount(tap) : 0;
        }
    };
    RunToTheEnd(100000);

    EXPECT_FALSE(runtime.isPlaying()) << "the exit button quits";
    EXPECT_TRUE(back);
    ASSERT_FALSE(result.empty()) << "the match did not end";
    EXPECT_EQ(result.rfind("1. 1번(나)", 0), 0u) << result;
    EXPECT_TRUE(log.Sink().Texts(Engine::LogLevel::Error).empty())
        << log.Sink().Texts(Engine::LogLevel::Error).front();
    EXPECT_EQ(tapped, (std::map<std::string, int>{
                          {"close result", 1}, {"play", 1}, {"stage 1", 1}, {"stage selection", 1}}));

    // The log, in the order the path goes.
    int at = 0;
    for (const std::string& line :
         {std::string("[Button]StageSelect:1"), std::string("[BoardGame] Result: 1. 1번(나)"),
          std::string("game/prog/save: {\"code\":1}"), std::string("[송신 성공]"),
          std::string("<color=clear>버튼 - 게임종료</color>")}) {
        const int found = LineWith(line, at);
        EXPECT_GE(found, at) << "missing, or out of order: " << line;
        at = std::max(found, at);
    }
    EXPECT_EQ(LineWith("[Button]StageSelect:", LineWith("[Button]StageSelect:") + 1), -1) << "one stage pick";

    // The music: the lobby's, the match's, the lobby's again, each looping; the pawn's hops and
    // the money's coins in between.
    std::vector<std::string> music;
    int hops = 0;
    int coins = 0;
    for (const Engine::AudioPlayRecord& record : Engine::AudioSystem::Current().nullBackend()->records()) {
        if (record.kind == Engine::AudioPlayRecord::Kind::Play && record.loop) {
            music.push_back(record.clip);
        }
        const bool effect = record.kind == Engine::AudioPlayRecord::Kind::OneShot ||
                            (record.kind == Engine::AudioPlayRecord::Kind::Play && !record.loop);
        if (effect) {
            hops += record.clip == "Jumping" ? 1 : 0;
            coins += record.clip == "Coin" ? 1 : 0;
        }
    }
    EXPECT_EQ(music, (std::vector<std::string>{"Lobby", "Game", "Lobby"}));
    EXPECT_GT(hops, 30) << "thirty turns of hops at least";
    EXPECT_GT(coins, 0);

    // What the server holds: the time logs (at the login, each minute, and at the exit), the one
    // stage clear of stage 1 and its three stars.
    ASSERT_TRUE(server->Stop());
    const std::string records = server->Records();
    std::smatch match;
    ASSERT_TRUE(std::regex_search(records, match, std::regex(R"(time logs: (\d+))"))) << records;
    EXPECT_GE(std::stoi(match[1]), 3) << records;
    EXPECT_NE(records.find("stage clears: 1\n"), std::string::npos) << records;
    EXPECT_NE(records.find("grade 0, stage 1, level 0"), std::string::npos) << records;
    EXPECT_NE(records.find("stars: {\"grade1\":{\"stage1\":[3,0,0,0,0,0]}}"), std::string::npos) << records;
}

}  // namespace
}  // namespace Oskel::Pennyroad
