#pragma once

#include "platform/scenefile/SceneFileSources.h"

namespace Engine {

/// The one adapter between the scene files and the resource folder: nested prefab files, assets
/// named in files and the paths of loaded assets, all through the running engine's Resources (its
/// folder and its cache). Loading prefabs and scenes from the folder reads with it, and so does
/// anything else that reads or writes files of the folder. A file that is not there or does not
/// decode is reported as unavailable, so the read goes on without it; a picture's field then gets
/// the cache's magenta placeholder (ResourceCache::Placeholder).
class ResourceSceneFiles {
public:
    static SceneFileSources Sources();
};

}  // namespace Engine
