// The game program. For now it finds its resource folder, says which one it uses, and exits;
// the window and the headless match hang off this entry point as they arrive.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "platform/core/Application.h"
#include "platform/log/LogConsole.h"
#include "platform/resources/ResourceFolder.h"
#include "platform/resources/Resources.h"

#ifndef PENNYROAD_VERSION
#define PENNYROAD_VERSION "0.0.0"
#endif

int main(int argc, char** argv) {
    CLI::App app{"Pennyroad: a money-and-property board game for school pupils"};
    std::string resources;
    app.add_option("--resources", resources, "Resource folder to use instead of the one found automatically");
    app.set_version_flag("--version", std::string("Pennyroad ") + PENNYROAD_VERSION);
    CLI11_PARSE(app, argc, argv);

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
    Engine::Application::SetDataPath(folder->path);
    Engine::Resources::SetFolder(folder->path);
    Engine::LogConsole::Info("Pennyroad started");
    return 0;
}
