#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/scenefile/SceneFileSources.h"

namespace Engine {

class Scene;
class SceneObject;

/// Writes object trees in the format SceneFileReader reads (see there), so that tools can generate
/// scenes and prefabs from code: names, active flags, layers, tags, local transforms (rotation as
/// an exact quaternion), every registered component with its enabled flag and all its described
/// fields. References into the written tree become paths ({"ref": "Panel/Title:Engine::Text"},
/// components by qualified type name), references to loaded assets become {"asset": path} through
/// the sources' `assetPath` (ResourceSceneFiles::Sources() names the resource folder's assets).
///
/// Nested prefab instances are written flattened: the tree does not remember where its parts came
/// from, so an instance's objects are written in full, like any others.
///
/// What cannot be written faithfully is reported in `warnings()` and written as the nearest
/// readable thing: a reference to an object outside the tree (or to one a path cannot reach, such
/// as the second of two same-named siblings) becomes null, a component type that is not registered
/// is left out, as is a field whose type is not described.
class SceneFileWriter {
public:
    explicit SceneFileWriter(SceneFileSources sources = {});

    /// A "pennyroad-prefab" file whose root is `root`.
    std::string WritePrefab(const SceneObject& root);
    /// A "pennyroad-scene" file of the scene's root objects.
    std::string WriteScene(const Scene& scene);
    /// A "pennyroad-scene" file of the given roots.
    std::string WriteScene(std::span<SceneObject* const> roots);

    /// What the last write could not express, one line each; empty when it was written exactly.
    const std::vector<std::string>& warnings() const { return warnings_; }

private:
    class Writing;
    SceneFileSources sources_;
    std::vector<std::string> warnings_;
};

}  // namespace Engine
