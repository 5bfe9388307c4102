#pragma once

#include <filesystem>

namespace Engine {

/// An XDG base directory: `$variable` when it is an absolute path, else `$HOME/homeRelative`;
/// empty when neither is known.
std::filesystem::path XdgDirectory(const char* variable, const char* homeRelative);

}  // namespace Engine
