// The game program: finds its resource folder, loads the game's scene and runs it: in a window when
// a display is there (real time, until the game quits or the frames asked for have run), headless
// otherwise or when asked (a fixed simulated step per frame), or offscreen to write a screenshot.
// A machine whose GL cannot make a context still runs the game, headless.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "framework/events/KMainContextUtil.h"
#include "framework/shell/KAssetManager.h"
#include "framework/shell/KDeploymentSettings.h"
#include "framework/shell/KLogger.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"
#include "platform/host/Application.h"
#include "platform/host/HeadlessHost.h"
#include "platform/log/LogConsole.h"
#include "platform/resources/ResourceFolder.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Runtime.h"
#include "platform/window/WindowHost.h"

#ifndef PENNYROAD_VERSION
#define PENNYROAD_VERSION "0.0.0"
#endif

namespace {

constexpr const char* kMainScene = "Main";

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

    if (!runtime.LoadScene(kMainScene)) {
        Engine::LogConsole::Error("The game's scene could not be loaded; nothing to run");
        return 3;
    }
    int ran = 0;
    if (window) {
        const bool untilQuit = !wantsScreenshot && app.count("--frames") == 0;
        Oskel::KLogger::Write(
            "Pennyroad started: scene {0}, {1}",
            {kMainScene, untilQuit ? std::string("until closed") : std::to_string(frames) + " frames"});
        ran = window->RunFrames(untilQuit ? -1 : frames);
    } else {
        Oskel::KLogger::Write("Pennyroad started: scene {0}, {1} frames headless", {kMainScene, frames});
        Engine::HeadlessHost host(runtime);
        ran = host.RunFrames(frames);
    }
    Oskel::KLogger::Write("Pennyroad stopped after {0} frames ({1:0.0} s of game time)",
                          {ran, Engine::Time::time()});
    if (wantsScreenshot) {
        if (!window) {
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
