// The game program: finds its resource folder, loads the game's scene and runs it. The window host
// comes with the renderer; until then every run is headless: a fixed simulated step per frame, for
// the number of frames asked for or until the game quits.
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "framework/shell/KAssetManager.h"
#include "framework/shell/KDeploymentSettings.h"
#include "framework/shell/KLogger.h"
#include "platform/core/Application.h"
#include "platform/core/HeadlessHost.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"
#include "platform/log/LogConsole.h"
#include "platform/resources/ResourceFolder.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Runtime.h"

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
    app.add_option("--frames", frames, "Frames to run headless (the game may quit sooner)")
        ->check(CLI::Range(0, 100000000));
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
    if (!headless) {
        Oskel::KLogger::Write("No window host in this build: running headless");
    }
    if (!runtime.LoadScene(kMainScene)) {
        Engine::LogConsole::Error("The game's scene could not be loaded; nothing to run");
        return 3;
    }
    Oskel::KLogger::Write("Pennyroad started: scene {0}, {1} frames headless", {kMainScene, frames});

    Engine::HeadlessHost host(runtime);
    const int ran = host.RunFrames(frames);
    Oskel::KLogger::Write("Pennyroad stopped after {0} frames ({1:0.0} s of game time)",
                          {ran, Engine::Time::time()});
    return 0;
}
