#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

/// Where the resource folder was found.
enum class ResourceFolderSource { Flag, Environment, NextToProgram, SourceTree };

/// The places to look, in the order they are tried. Kept as plain data so the search can be
/// tested without touching the process environment.
struct ResourceFolderSearch {
    std::optional<std::filesystem::path> flag;  ///< --resources on the command line
    std::optional<std::string> environment;     ///< PENNYROAD_RESOURCES
    std::filesystem::path programDirectory;     ///< folder of the running binary; empty if unknown
    std::filesystem::path sourceTree;           ///< resources/ of the tree the binary was built from
};

struct ResourceFolderLocation {
    std::filesystem::path path;
    ResourceFolderSource source;
};

/// Finds the built-in resource folder: a flag, the environment variable, next to the installed
/// binary (`resources/` beside it or `../share/pennyroad/resources`), then the source tree.
class ResourceFolder {
public:
    static constexpr const char* kEnvironmentVariable = "PENNYROAD_RESOURCES";

    /// The first existing folder of `search`. A flag that names no folder is an error of its own
    /// (logged, empty result): the user asked for that folder, so silently using another would
    /// hide the mistake. A bad environment value is logged as a warning and the search goes on.
    static std::optional<ResourceFolderLocation> Find(const ResourceFolderSearch& search);

    /// The search this process would run: environment, the binary's folder and the build's tree.
    static ResourceFolderSearch DefaultSearch(std::optional<std::filesystem::path> flag);

    /// "flag", "environment", "next to program", "source tree".
    static std::string_view SourceName(ResourceFolderSource source);
};

}  // namespace Engine
