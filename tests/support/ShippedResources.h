#pragma once

#include <cstdlib>
#include <string>

#include "platform/resources/Resources.h"

namespace Engine::Testing {

/// The folder of the shipped content: PENNYROAD_RESOURCES when the runner sets it (ctest does, so
/// a copy of the content can be tested), else the source tree's resource folder.
inline std::string ShippedResourceFolder() {
    const char* folder = std::getenv("PENNYROAD_RESOURCES");
    return folder && *folder ? folder : PENNYROAD_SOURCE_RESOURCES;
}

/// Resources read the shipped content from now on.
inline void UseShippedResources() {
    Resources::SetFolder(ShippedResourceFolder());
}

}  // namespace Engine::Testing
