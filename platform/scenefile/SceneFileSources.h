#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/scenefile/SceneFileDocument.h"

namespace Engine {

class Object;
class TypeInfo;

/// What a scene-file read or write finds outside the file: the files of nested prefab instances,
/// the assets of {"asset": ...} values, and (for writing) the path that names a loaded asset.
/// Paths are resource paths ('/' separated, no extension needed); the first two fail with null and
/// a reason in `error`, which the reader folds into its one error line. Any member may be empty:
/// a file that needs it then fails to read, and the writer writes such a reference as null with a
/// warning. The scene files know nothing of the resource folder itself;
/// ResourceSceneFiles::Sources() (platform/resources) is the set that reads from it.
struct SceneFileSources {
    std::function<std::shared_ptr<const SceneFileDocument>(std::string_view prefabPath, std::string& error)>
        prefab;
    std::function<Object*(std::string_view assetPath, const TypeInfo& type, std::string& error)> asset;
    /// The resource path a written reference to `asset` names; empty when it is no loaded asset.
    std::function<std::string(const Object* asset)> assetPath;
};

}  // namespace Engine
