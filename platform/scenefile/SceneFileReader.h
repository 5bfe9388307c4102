#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scenefile/SceneFileDocument.h"
#include "platform/scenefile/SceneFileSources.h"

namespace Engine {

class Scene;
class SceneObject;

/// Builds object trees from scene and prefab files (JSON, read with nlohmann/json).
///
///     { "format": "pennyroad-prefab", "version": 1, "root": OBJECT }
///     { "format": "pennyroad-scene",  "version": 1, "roots": [OBJECT, ...] }
///
/// OBJECT: { "name": "Board", "active": true, "layer": 0, "tag": "Untagged",
///           "transform": { "position": [x,y,z], "rotation": [x,y,z,w] or "euler": [x,y,z],
///                          "scale": [x,y,z] },
///           "rectTransform": { "anchorMin": [x,y], "anchorMax": [x,y], "pivot": [x,y],
///                              "sizeDelta": [x,y], "anchoredPosition": [x,y],
///                              "offsetMin": [x,y], "offsetMax": [x,y] },
///           "components": [ { "type": "Oskel::Pennyroad::FbDice", "enabled": true,
///                             "fields": { "power": 3, ... } } ],
///           "children": [OBJECT, ...] }
/// Every key is optional; unknown keys are errors (a typo must not pass silently). The transform
/// is local to the parent. "rectTransform" makes the object a UI element (its Transform becomes a
/// RectTransform); its parts apply in the order listed, after "transform". A component type is looked up in
/// the reflection registry by qualified or simple name and must be registered with Engine::Component among
/// its described bases; its "fields" are its described fields, inherited ones included. "enabled" exists for
/// behaviours only.
///
/// A nested prefab instance is an OBJECT with "prefab": "Prefabs/Dice" instead of a tree: the named
/// prefab is built in place (its root named as in its own file unless "name" is given), then
/// "active", "layer", "tag" and "transform" (only the parts given) override the instance root,
/// "overrides" change things inside it, and "components" and "children" add to its root:
///     "overrides": [ { "path": "Body", "component": "Engine::Rigidbody", "field": "mass", "value": 2 },
///                    { "path": "Body/Shadow", "active": false } ]
/// "path" is from the instance root ("" for the root itself); "field" may walk into nested structs
/// ("Setting.Stage"); an override entry may also set "name", "active", "layer", "tag" or
/// "transform" of the object at the path. Overrides apply after the prefab's own values, inner
/// instances' overrides before outer ones. A nested file's own references are resolved as soon as
/// its instance is built, against the names in that file; references of the outer file resolve at
/// the end, against the final names (so after a rename by an override, the outer file uses the new
/// name). A prefab that contains itself, directly or not, is an error.
///
/// Field values by reflected kind: booleans; integers as JSON integers (range-checked); floats as
/// numbers; strings; enumerations by exact enumerator name (numbers are refused, so renumbering
/// an enumeration never changes a file's meaning); vectors and fixed arrays as arrays (an array
/// must have its exact length); maps as objects with string keys (string, enumeration or integer
/// key types) or as arrays of [key, value] pairs; optionals and owning pointers as null or the
/// value; described structs as objects of their fields, or, when every field is a number (the
/// maths types Vector2/3/4, Quaternion, Color, Color32, Rect), as an array of the fields in order;
/// a Quaternion also as {"euler": [x,y,z]} in degrees. Object references (Ref<T>):
///     null
///     {"ref": "Panel/Title"}           an object by path from the file's root ("" is the root;
///                                      in a scene file the first name is one of the roots)
///     {"ref": "Panel/Title:Engine::Text"}  a component of that type on it (simple names work too)
///     {"asset": "NodeImgs/3"}          an asset through Resources, loaded as the field's type
/// A path names the first child of that name at each step and goes through nested instances by
/// their instance names ("Dice1/Body:Rigidbody"); inside a nested prefab, paths are from that
/// prefab's own root. A reference without ":Type" to a field of a component type gives that
/// object's first component of the type.
///
/// Building: every object is made in the target scene with its roots inactive, all components
/// attached, then every field is set (all objects exist by then, so every reference resolves at
/// once) and the roots get their own active flags last. In a scene that is not loaded (the asset
/// scene, a scene under construction) nothing wakes at all. Any error stops the read: whatever was
/// built is destroyed at once and `error()` holds one line naming the file, the object path, the
/// component and the field. The reader never logs; its callers do.
///
/// Content that went missing is not an error of the file that names it, so one lost picture does
/// not cost the whole scene. When the sources say an asset or a nested prefab is unavailable (its
/// file is not there or does not decode; SceneFileLookupError), the read goes on: the asset's
/// field gets the sources' placeholder for its type (a magenta picture) or stays empty, and the
/// nested instance is left out with everything the file adds to it (overrides, components,
/// children). References and overrides that lead into a left-out instance stay empty and are
/// skipped; when the instance has no "name" in the file, any path that fails under its parent
/// counts as leading into it. Each such gap is one line in `omissions()`, named like an error
/// line. A prefab file whose own root is such an instance has nothing to build and fails.
class SceneFileReader {
public:
    /// `sources` finds nested prefabs and assets; without them a file that names one fails to read
    /// (ResourceSceneFiles::Sources() reads them from the resource folder).
    explicit SceneFileReader(SceneFileSources sources = {});
    ~SceneFileReader();

    /// Builds a prefab file's tree at the root of `scene`; its root, or null. `prefabPath` is the
    /// file's own resource path ("Prefabs/Dice"), so that an instance of itself is found as a cycle.
    SceneObject* ReadPrefab(const SceneFileDocument& file, Scene& scene, std::string_view prefabPath = {});
    /// Builds a scene file's roots into `scene`. False on error (nothing is left behind).
    bool ReadScene(const SceneFileDocument& file, Scene& scene);

    /// Parses and reads in one step; parse errors are reported through `error()` as well.
    SceneObject* ReadPrefabText(std::string_view text, std::string fileName, Scene& scene,
                                std::string_view prefabPath = {});
    bool ReadSceneText(std::string_view text, std::string fileName, Scene& scene);

    /// The reason the last read failed; empty after a successful one.
    const std::string& error() const { return error_; }
    /// What the last successful read left out because it was unavailable (see above): one line
    /// each, naming the file, the object, the field or nested prefab and the reason. Callers log
    /// them as errors. Empty after a failed read, which leaves nothing behind.
    const std::vector<std::string>& omissions() const { return omissions_; }

private:
    class Build;
    SceneFileSources sources_;
    std::string error_;
    std::vector<std::string> omissions_;
};

}  // namespace Engine
