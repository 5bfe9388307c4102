#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/scenefile/SceneFileDocument.h"

namespace Engine {

class Object;
class TypeInfo;

/// Where a scene-file read finds what a file names but does not contain: the files of nested
/// prefab instances and the assets of {"asset": ...} values. Both take a resource path ('/'
/// separated, no extension needed) and fail with null and a reason in `error`, which the reader
/// folds into its one error line.
struct SceneFileSources {
    std::function<std::shared_ptr<const SceneFileDocument>(std::string_view prefabPath, std::string& error)>
        prefab;
    std::function<Object*(std::string_view assetPath, const TypeInfo& type, std::string& error)> asset;

    /// Both through the running engine's Resources (its folder and its cache).
    static SceneFileSources FromResources();
};

}  // namespace Engine
