/*
 * Resolves a base directory from the environment, treating an unset, empty or relative variable
 * alike.
 */
#include "platform/core/XdgDirectory.h"

#include <cstdlib>

namespace Engine {

std::filesystem::path XdgDirectory(const char* variable, const char* homeRelative) {
    // The XDG rules ignore relative values.
    if (const char* value = std::getenv(variable);
        value && *value && std::filesystem::path(value).is_absolute()) {
        return value;
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        // `homeRelative` must have no leading slash: joining an absolute path would replace HOME.
        return std::filesystem::path(home) / homeRelative;
    }
    return {};
}

}  // namespace Engine
