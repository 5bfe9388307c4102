#pragma once

// The JSON model behind SceneFileDocument. Included only by the .cpp files of this folder, so the
// rest of the engine never compiles nlohmann/json.

#include <nlohmann/json.hpp>

#include "platform/scenefile/SceneFileDocument.h"

namespace Engine {

struct SceneFileDocument::Json {
    nlohmann::json root;
};

}  // namespace Engine
