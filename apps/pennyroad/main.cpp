// The game program: finds its resource folder, loads the game's scene and runs it: in a window when
// a display is there (real time, until the game quits or the frames asked for have run), headless
// otherwise or when asked (a fixed simulated step per frame), or offscreen to write a screenshot.
// A machine whose GL cannot make a context still runs the game, headless.
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <CLI/CLI.hpp>

#include "framework/events/KMainContextUtil.h"
#include "framework/shell/KAssetManager.h"
#include "framework/shell/KDeploymentSettings.h"
#include "framework/shell/KLogger.h"
#include "framework/shell/KSceneManager.h"
#include "framework/shell/KSoundManager.h"
#include "game/autoplay/FbAutoPlayer.h"
#include "game/autoplay/FbMatchReport.h"
#include "game/board/FbBoardGame.h"
#include "game/core/FbNetDataCenter.h"
#include "game/scenes/FbRoot.h"
#include "game/scenes/FbScene_BoardGame.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"
#include "platform/host/Application.h"
#include "platform/host/HeadlessHost.h"
#include "platform/host/QuitSignals.h"
#include "platform/log/LogConsole.h"
#include "platform/math/Random.h"
#include "platform/resources/ResourceFolder.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Scene.h"
#include "platform/web/WebRequestDriver.h"
#include "platform/window/WindowHost.h"
#include "school/NetworkManager.h"

#ifndef PENNYROAD_VERSION
#define PENNYROAD_VERSION "0.0.0"
#endif

namespace {

constexpr const char* kMainScene = "Main";
// The opening picture, faded in and out before it loads kMainScene.
constexpr const char* kOpeningScene = "Opening";
// One frame of --fast: five physics steps, well under the frame-time cap.
constexpr double kFastStep = 0.1;
// Headless, how long the launch link's login may take before the stage starts without it, and how
// long the school session may go on sending once the run is over (what is left stays in the
// outbox for the next start).
constexpr double kLoginWaitSeconds = 5.0;
constexpr double kSendWaitSeconds = 3.0;
constexpr int kWaitSliceMs = 10;

/// Headless frames run far ahead of the real clock, which the school server's answers and the
/// pauses between attempts keep to: while `waiting()` holds (at most `seconds` of real time, and
/// while the engine plays) each frame waits for network activity or a slice of real time first.
/// Returns the frames run.
int RunOnTheRealClock(Engine::Runtime& runtime, Engine::HeadlessHost& host,
                      const std::function<bool()>& waiting, double seconds) {
    Engine::WebRequestDriver& driver = runtime.Service<Engine::WebRequestDriver>();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int ran = 0;
    while (runtime.isPlaying() && waiting() && std::chrono::steady_clock::now() < deadline) {
        if (driver.ActiveCount() > 0) {
            driver.WaitForActivity(kWaitSliceMs);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(kWaitSliceMs));
        }
        ran += host.RunFrames(1);
    }
    return ran;
}

/// Gives a school session that is logged in (or logging in) the real time to deliver what it is
/// sending (the stage clear and the stars of a match that has just ended, the records an earlier
/// run left), within kSendWaitSeconds. Without a login there is no server to wait for: records
/// that cannot go now wait for the next start.
int LetTheSchoolSessionSend(Engine::Runtime& runtime, Engine::HeadlessHost& host) {
    using Oskel::Pennyroad::NetworkManager;
    if (!NetworkManager::isLogin && !NetworkManager::IsLoggingIn()) {
        return 0;
    }
    const auto busy = [] { return NetworkManager::IsLoggingIn() || NetworkManager::IsSending(); };
    const int ran = RunOnTheRealClock(runtime, host, busy, kSendWaitSeconds);
    if (busy()) {
        Oskel::KLogger::WriteWarning(
            "The school server has not confirmed everything within {0} s; the rest waits in the outbox "
            "for the next start",
            {kSendWaitSeconds});
    }
    return ran;
}

/// Headless frames as fast as they go, except that a frame waits (a slice of real time at most) while
/// a request is on the wire or a login waits for its next attempt, so the school server's answers
/// and the pauses between attempts come at the pace of the game's own steps: a login, a stage clear
/// or a time log is answered within a few frames, as in a window. Until the game quits or `limit`
/// frames have run; a pupil still unknown after kLoginWaitSeconds of real time (no school server to
/// log in to) ends the run with an error. Returns the frames run.
int RunKeepingPaceWithTheServer(Engine::Runtime& runtime, Engine::HeadlessHost& host, int limit) {
    using Oskel::Pennyroad::NetworkManager;
    Engine::WebRequestDriver& driver = runtime.Service<Engine::WebRequestDriver>();
    const auto loginBy = std::chrono::steady_clock::now() + std::chrono::duration<double>(kLoginWaitSeconds);
    int ran = 0;
    while (runtime.isPlaying() && ran < limit) {
        if (NetworkManager::uuid.empty() && std::chrono::steady_clock::now() > loginBy) {
            Oskel::KLogger::WriteError(
                "The built-in pupil could not log in within {0} s; is the school server there?",
                {kLoginWaitSeconds});
            Engine::Application::Quit();
            ran += host.RunFrames(1);
            break;
        }
        if (driver.ActiveCount() > 0) {
            driver.WaitForActivity(kWaitSliceMs);
        } else if (NetworkManager::isLoginning || NetworkManager::IsLoggingIn()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(kWaitSliceMs));
        }
        const int step = host.RunFrames(1);
        if (step == 0) {
            break;
        }
        ran += step;
    }
    return ran;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Pennyroad: a money-and-property board game for school pupils"};
    std::string resources;
    bool headless = false;
    int frames = 600;
    app.add_option("--resources", resources, "Resource folder to use instead of the one found automatically");
    app.add_flag("--headless", headless, "Run without a window");
    std::string screenshot;
    app.add_option(
           "--frames", frames,
           "Frames to run (the game may quit sooner); headless runs default to 600, a window runs until "
           "it is closed")
        ->check(CLI::Range(0, 100000000));
    app.add_option("--screenshot", screenshot,
                   "Render --frames frames offscreen and write the last one as a PNG");
    bool autoplay = false;
    app.add_flag("--autoplay", autoplay,
                 "A built-in pupil plays through the buttons: with --stage that match, and the program ends "
                 "with it; without, the whole way from the login and the lobby (stage 1) to the result, back "
                 "to the lobby, and out by its exit button");
    int stage = 0;
    app.add_option("--stage", stage, "Start this stage at once, skipping the lobby")
        ->check(CLI::Range(0, 1000));
    std::uint32_t seed = 0;
    app.add_option("--seed", seed, "Seed of every random choice of the match (dice, computer, cards)");
    bool fast = false;
    app.add_flag(
        "--fast", fast,
        "Simulated time in big steps (0.1 s a frame), headless and for screenshots: a match in moments");
    bool frameStats = false;
    app.add_flag("--frame-stats", frameStats,
                 "In a window, log once a second how many frames ran, were shown (drawn whole or in part) or "
                 "held because nothing changed");
    std::string link;
    app.add_option("--link", link,
                   "Launch link from the school portal, pennyroad://open?uuid=<user id>: the pupil is logged "
                   "in at start (the desktop's handler for pennyroad: links starts the game with it)");
    bool opening = false;
    CLI::Option* openingFlag = app.add_flag(
        "--opening,!--no-opening", opening,
        "Show the opening picture before the game (the default in a window, unless --stage, --autoplay or "
        "--screenshot is given; never by default headless)");
    app.set_version_flag("--version", std::string("Pennyroad ") + PENNYROAD_VERSION);

    // Deployment settings: defaults, then the settings file, then the environment, then these flags.
    Oskel::KDeploymentSettings::Define();
    std::string settingsFile;
    app.add_option(
        "--settings", settingsFile,
        "Settings file (key = value lines) instead of " + Engine::Settings::DefaultFile().string());
    std::map<std::string, std::string> flagValues;
    for (const auto& definition : Engine::Settings::Definitions()) {
        app.add_option("--" + definition.flag, flagValues[definition.key],
                       definition.description + " [" + definition.key + ", $" + definition.environment + "]");
    }
    CLI11_PARSE(app, argc, argv);
    // From here on Ctrl+C and SIGTERM end the game through its quit steps, as closing the window does.
    Engine::QuitSignals::Install();

    if (!Engine::Settings::LoadFile(
            settingsFile.empty() ? Engine::Settings::DefaultFile() : std::filesystem::path(settingsFile),
            !settingsFile.empty())) {
        return 2;
    }
    Engine::Settings::LoadEnvironment();
    for (const auto& definition : Engine::Settings::Definitions()) {
        if (app.count("--" + definition.flag) > 0) {
            Engine::Settings::Set(definition.key, flagValues[definition.key],
                                  Engine::SettingSource::CommandLine);
        }
    }
    Oskel::KDeploymentSettings::Apply();

    std::optional<std::filesystem::path> flag;
    if (!resources.empty()) {
        flag = std::filesystem::path(resources);
    }
    const auto folder = Engine::ResourceFolder::Find(Engine::ResourceFolder::DefaultSearch(flag));

    std::printf("Pennyroad %s\n", PENNYROAD_VERSION);
    if (!folder) {
        return 2;
    }
    std::printf("resources: %s (%s)\n", folder->path.string().c_str(),
                std::string(Engine::ResourceFolder::SourceName(folder->source)).c_str());
    std::fflush(stdout);
    Engine::Application::SetDataPath(folder->path);
    Engine::Resources::SetFolder(folder->path);
    // Assets named without a kind (window layouts, the message box's click) come from this folder.
    Oskel::KAssetManager::DefaultAssetType = Oskel::eAssetType::EngineResources;
    // The effects played by name (a pawn's hop, coins, the dice) are asked for as "<folder>/<name>"
    // of that source; in this resource folder they live with the other effects, under Sound/Etc.
    Oskel::KSoundManager::EffectBasePath = "Sound/Etc";

    for (const std::string& line : Engine::Settings::Describe()) {
        Engine::LogConsole::Info("setting " + line);
    }

    Engine::Runtime runtime;
    Engine::Resources::InstallSceneProvider(runtime);
    // The main-thread hand-off compares against the context the runtime installed; recorded before
    // the first scene loads.
    Oskel::KMainContextUtil::Install();

    // The host: offscreen for a screenshot, a window when there is a display, else headless.
    std::unique_ptr<Engine::WindowHost> window;
    const bool wantsScreenshot = !screenshot.empty();
    const bool wantsWindow = !headless && !wantsScreenshot && Engine::WindowHost::DisplayNamed();
    if (wantsScreenshot || wantsWindow) {
        Engine::WindowOptions options;
        options.offscreen = wantsScreenshot;
        if (fast) {
            options.fixedStep = kFastStep;
        }
        options.frameRate = Oskel::KDeploymentSettings::FrameRate();
        options.frameStats = frameStats;
        try {
            window = std::make_unique<Engine::WindowHost>(runtime, options);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "Pennyroad: no %s (%s); running headless instead\n",
                         wantsScreenshot ? "offscreen rendering" : "window", error.what());
        }
    }
    if (window) {
        std::printf("host: %s, %dx%d, %s\n", wantsScreenshot ? "offscreen" : "window",
                    window->drawableWidth(), window->drawableHeight(), window->description().c_str());
    } else {
        std::printf("host: headless%s\n",
                    headless ? "" : (wantsWindow || wantsScreenshot ? "" : " (no display)"));
    }
    std::fflush(stdout);

    // A pupil who opens the game in a window sees the opening first; a run asked to start a stage, to
    // play by itself or to picture a frame goes straight to the game, as headless runs and tests do.
    const bool asksOtherwise = app.count("--stage") > 0 || autoplay || wantsScreenshot;
    const bool showsOpening = openingFlag->count() > 0 ? opening : (window != nullptr && !asksOtherwise);
    const char* const startScene = showsOpening ? kOpeningScene : kMainScene;
    const bool hasLink = app.count("--link") > 0;
    if (hasLink) {
        // The same hand-off as a link the platform delivers: kept until the session's launch-link
        // receiver is enabled with the scene.
        Engine::Application::OpenLaunchLink(link);
    }
    if (!runtime.LoadScene(startScene)) {
        Engine::LogConsole::Error("The game's scene could not be loaded; nothing to run");
        return 3;
    }
    bool matchEnded = false;
    // Without a stage to start, the built-in pupil goes the whole way through the lobby's buttons.
    const bool wholePath = autoplay && app.count("--stage") == 0;
    bool backInLobby = false;
    std::string finalRanking;
    if (wholePath) {
        Oskel::Pennyroad::FbAutoPlayer::InstallWholePath(
            seed, 0,
            [&matchEnded, &finalRanking](const Oskel::Pennyroad::FbBoardGame& game) {
                matchEnded = true;
                finalRanking = std::string("최종 순위: ") + game.RankingText();
                std::printf("autoplay result: %s\n", Oskel::Pennyroad::FbMatchReport::Describe(game).c_str());
                std::fflush(stdout);
            },
            [&backInLobby] {
                backInLobby = true;
                Oskel::KLogger::Write("[AutoPlay] back in the lobby");
            });
    } else if (autoplay) {
        // The pupil plays the given stage, or the first one; the match starts as --stage starts it.
        if (app.count("--stage") == 0 || stage == 0) {
            stage = 1;
        }
        // Headless, the program quits once the school session has sent the match's records.
        const bool quitAtOnce = window != nullptr;
        Oskel::Pennyroad::FbAutoPlayer::Install(
            seed, 0, [&matchEnded, quitAtOnce](const Oskel::Pennyroad::FbBoardGame& game) {
                matchEnded = true;
                std::printf("autoplay result: %s\n", Oskel::Pennyroad::FbMatchReport::Describe(game).c_str());
                std::fflush(stdout);
                if (quitAtOnce) {
                    Engine::Application::Quit();
                }
            });
    }
    const bool startsStage = app.count("--stage") > 0 || (autoplay && !wholePath);
    if (!window && (startsStage || wholePath)) {
        // The teacher's view of a headless match: one line per roll, then the ranking.
        Oskel::Pennyroad::FbBoardGame::TurnReport = [](const Oskel::Pennyroad::FbBoardGame&,
                                                       const Oskel::Pennyroad::FbTurnRecord& record) {
            std::printf("%s\n", record.Describe().c_str());
            std::fflush(stdout);
        };
    }
    int ran = 0;
    Engine::HeadlessHost host(runtime, fast ? kFastStep : 1.0 / 60.0);
    // The first frame of the game's scene, after the opening when there is one: what the launch
    // link's login and the seed wait for. Returns the frames run.
    const auto runIntoTheGame = [&]() {
        int frames = 0;
        do {
            const int one = window ? window->RunFrames(1) : host.RunFrames(1);
            if (one == 0) {
                break;  // the game has quit
            }
            frames += one;
        } while (runtime.activeScene().name() != kMainScene && runtime.isPlaying());
        if (showsOpening && runtime.isPlaying()) {
            frames += window ? window->RunFrames(1) : host.RunFrames(1);
        }
        return frames;
    };
    const bool seeds = startsStage || wholePath || app.count("--seed") > 0;
    if (seeds || hasLink) {
        // The root picks its start scene in the first frame; the stage and the seed come after it, so
        // that the match's throws, choices and cards all follow the seed.
        ran += runIntoTheGame();
    }
    if (hasLink) {
        // The pupil the link names is logged in now, in the lobby and when the stage starts at once
        // alike. A headless match is over in moments, so it waits for the login's answer first.
        Oskel::Pennyroad::NetworkManager::Login();
        if (!window && startsStage) {
            ran += RunOnTheRealClock(runtime, host, &Oskel::Pennyroad::NetworkManager::IsLoggingIn,
                                     kLoginWaitSeconds);
            if (Oskel::Pennyroad::NetworkManager::IsLoggingIn()) {
                Oskel::KLogger::WriteWarning(
                    "The school server has not answered the launch link's login within {0} s; the stage "
                    "starts without waiting for it",
                    {kLoginWaitSeconds});
            }
        }
    }
    if (seeds) {
        Engine::Random::InitState(seed);
        if (startsStage) {
            Oskel::Pennyroad::FbNetDataCenter::Stage = stage;
            if (Oskel::KSceneManager* scenes = Oskel::KSceneManager::Instance()) {
                scenes->ChangeScene<Oskel::Pennyroad::FbScene_BoardGame>().FireAndForget("pennyroad --stage");
            }
        }
    }
    if (!window && startsStage) {
        // Until the match is over (or the frames asked for have run).
        // The live board, looked up afresh each time: quitting (the built-in pupil quits once it
        // has seen the result) destroys the root and everything under it.
        auto liveBoard = []() -> Oskel::Pennyroad::FbBoardGame* {
            auto* root = Oskel::Pennyroad::FbRoot::Instance();
            auto* scene = root ? root->Scene_BoardGame() : nullptr;
            return scene ? scene->CurrentBoardGame() : nullptr;
        };
        auto matchOver = [&liveBoard] {
            auto* board = liveBoard();
            return !board || board->GameState() == Oskel::Pennyroad::eBoardGameState::Result;
        };
        const int limit = app.count("--frames") > 0 ? frames : 2000000;
        Oskel::KLogger::Write("Pennyroad started: scene {0}, stage {1}, seed {2}, headless",
                              {kMainScene, stage, static_cast<std::int64_t>(seed)});
        host.RunUntil(matchOver, limit - ran);
        std::string ranking;
        if (auto* board = liveBoard()) {
            ranking =
                std::string(board->GameState() == Oskel::Pennyroad::eBoardGameState::Result ? "최종 순위"
                                                                                            : "순위") +
                ": " + board->RankingText();
        }
        if (autoplay) {
            host.RunUntil([&matchEnded] { return matchEnded; }, 10);  // the pupil sees the result
        }
        LetTheSchoolSessionSend(runtime, host);
        if (autoplay && matchEnded) {
            Engine::Application::Quit();
            host.RunFrames(1);
        }
        ran = static_cast<int>(Engine::Time::frameCount());
        if (!ranking.empty()) {
            std::printf("%s\n", ranking.c_str());
        }
    } else if (!window && wholePath) {
        // Until the pupil leaves by the lobby's exit (after the match and the session's sending).
        const int limit = app.count("--frames") > 0 ? frames : 2000000;
        Oskel::KLogger::Write(
            "Pennyroad started: scene {0}, the whole way from the lobby, seed {1}, headless",
            {kMainScene, static_cast<std::int64_t>(seed)});
        RunKeepingPaceWithTheServer(runtime, host, limit - ran);
        ran = static_cast<int>(Engine::Time::frameCount());
        if (!finalRanking.empty()) {
            std::printf("%s\n", finalRanking.c_str());
        }
    } else if (window) {
        const bool untilQuit = !wantsScreenshot && app.count("--frames") == 0;
        Oskel::KLogger::Write(
            "Pennyroad started: scene {0}, {1}",
            {startScene, untilQuit ? std::string("until closed") : std::to_string(frames) + " frames"});
        ran = window->RunFrames(untilQuit ? -1 : frames);
    } else {
        Oskel::KLogger::Write("Pennyroad started: scene {0}, {1} frames headless", {startScene, frames});
        ran += host.RunFrames(frames - ran);
        ran += LetTheSchoolSessionSend(runtime, host);
    }
    Oskel::KLogger::Write("Pennyroad stopped after {0} frames ({1:0.0} s of game time)",
                          {ran, Engine::Time::time()});
    const bool interrupted = Engine::QuitSignals::Received();
    if (autoplay && !matchEnded && !wantsScreenshot && !interrupted) {
        Engine::LogConsole::Error("The autoplayed match did not end within the frames run");
        return 5;
    }
    if (wholePath && !backInLobby && !wantsScreenshot && !interrupted) {
        Engine::LogConsole::Error("The built-in pupil did not come back to the lobby within the frames run");
        return 5;
    }
    if (wantsScreenshot) {
        if (!window) {
            return 4;
        }
        if (interrupted) {
            // The quit steps have taken the scene down: there is nothing left to picture.
            std::fprintf(stderr, "Pennyroad: the screenshot was not written: the run was stopped first\n");
            return 4;
        }
        std::string error;
        if (!window->SaveScreenshot(screenshot, error)) {
            std::fprintf(stderr, "Pennyroad: the screenshot was not written: %s\n", error.c_str());
            return 4;
        }
        std::printf("screenshot: %s\n", screenshot.c_str());
    }
    return 0;
}
