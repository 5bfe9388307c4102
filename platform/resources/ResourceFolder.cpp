/*
 * Picks the folder resources are read from. DefaultSearch gathers the candidates from the process,
 * and Find tests them in order of priority and returns the first that exists, along with which
 * candidate it was. Find reads only the search it is given, so DefaultSearch is the one place that
 * touches the environment and the running binary's path.
 */
#include "platform/resources/ResourceFolder.h"

#include <cstdlib>
#include <system_error>

#include "platform/log/LogConsole.h"

#ifndef PENNYROAD_SOURCE_RESOURCES
#define PENNYROAD_SOURCE_RESOURCES ""
#endif

namespace Engine {

namespace {

// The error code overload makes an unreadable or missing path count as no folder instead of
// throwing.
bool IsFolder(const std::filesystem::path& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_directory(path, ec);
}

// Resolves links and ".." so that the result is one plain path; if that fails, the path is kept as
// it was given.
std::filesystem::path Canonical(const std::filesystem::path& path) {
    std::error_code ec;
    auto canonical = std::filesystem::weakly_canonical(path, ec);
    return ec ? path : canonical;
}

}  // namespace

std::optional<ResourceFolderLocation> ResourceFolder::Find(const ResourceFolderSearch& search) {
    if (search.flag) {
        if (IsFolder(*search.flag)) {
            return ResourceFolderLocation{Canonical(*search.flag), ResourceFolderSource::Flag};
        }
        LogConsole::Error("The resource folder given on the command line does not exist: " +
                          search.flag->string());
        return std::nullopt;
    }
    // A variable set to an empty value counts as not set and gives no warning.
    if (search.environment && !search.environment->empty()) {
        if (IsFolder(*search.environment)) {
            return ResourceFolderLocation{Canonical(*search.environment), ResourceFolderSource::Environment};
        }
        LogConsole::Warning(std::string(kEnvironmentVariable) +
                            " names no folder, ignored: " + *search.environment);
    }
    // An empty directory must be skipped: joined with "resources" it would become a relative path
    // and match a folder in the current directory.
    if (!search.programDirectory.empty()) {
        // For a binary in /opt/app/bin this tries /opt/app/bin/resources, then
        // /opt/app/share/pennyroad/resources.
        for (const auto& candidate : {search.programDirectory / "resources",
                                      search.programDirectory / ".." / "share" / "pennyroad" / "resources"}) {
            if (IsFolder(candidate)) {
                return ResourceFolderLocation{Canonical(candidate), ResourceFolderSource::NextToProgram};
            }
        }
    }
    if (IsFolder(search.sourceTree)) {
        return ResourceFolderLocation{Canonical(search.sourceTree), ResourceFolderSource::SourceTree};
    }
    LogConsole::Error("No resource folder found: pass --resources or set " +
                      std::string(kEnvironmentVariable));
    return std::nullopt;
}

ResourceFolderSearch ResourceFolder::DefaultSearch(std::optional<std::filesystem::path> flag) {
    ResourceFolderSearch search;
    search.flag = std::move(flag);
    if (const char* value = std::getenv(kEnvironmentVariable)) {
        search.environment = value;
    }
    std::error_code ec;
    // This link exists on Linux; where it can't be read, programDirectory stays empty and Find
    // passes over that step.
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        search.programDirectory = self.parent_path();
    }
    search.sourceTree = PENNYROAD_SOURCE_RESOURCES;
    return search;
}

std::string_view ResourceFolder::SourceName(ResourceFolderSource source) {
    switch (source) {
        case ResourceFolderSource::Flag:
            return "flag";
        case ResourceFolderSource::Environment:
            return "environment";
        case ResourceFolderSource::NextToProgram:
            return "next to program";
        case ResourceFolderSource::SourceTree:
            return "source tree";
    }
    return "source tree";
}

}  // namespace Engine
