#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/scenefile/SceneFileDocument.h"

namespace Engine {

class Object;
class TypeInfo;

/// Why a source gives null for a name a file uses.
struct SceneFileLookupError {
    std::string reason;
    /// The name is right but its file is missing or damaged (not there, unreadable, does not
    /// decode): content went missing, not a mistake in the file that names it, so the reader leaves
    /// that one reference or nested instance empty, reports it and goes on. False when the name
    /// itself is wrong (a refused path, a file of another type): the read fails, as for any error.
    bool unavailable = false;
};

/// What a scene-file read or write finds outside the file: the files of nested prefab instances,
/// the assets of {"asset": ...} values, and (for writing) the path that names a loaded asset.
/// Paths are resource paths ('/' separated, no extension needed); the first two fail with null and
/// a reason in `error`, which the reader folds into its error line. Any member may be empty: a
/// file that needs it then fails to read, and the writer writes such a reference as null with a
/// warning. The scene files know nothing of the resource folder itself;
/// ResourceSceneFiles::Sources() (platform/resources) is the set that reads from it.
struct SceneFileSources {
    std::function<std::shared_ptr<const SceneFileDocument>(std::string_view prefabPath,
                                                           SceneFileLookupError& error)>
        prefab;
    std::function<Object*(std::string_view assetPath, const TypeInfo& type, SceneFileLookupError& error)>
        asset;
    /// What stands in for an unavailable asset of `type` in the field that names it (a magenta
    /// picture for a texture or sprite, so the gap shows); null, or no function, leaves it empty.
    std::function<Object*(const TypeInfo& type)> placeholder;
    /// The resource path a written reference to `asset` names; empty when it is no loaded asset.
    std::function<std::string(const Object* asset)> assetPath;
};

}  // namespace Engine
