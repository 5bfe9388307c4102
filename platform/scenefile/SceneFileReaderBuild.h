#pragma once

// The state of one SceneFileReader read and the steps that use it. Internal to this folder: the
// tree (objects, components, references and the second pass that sets field values) is in
// SceneFileReader.cpp, nested prefab instances and their overrides in SceneFileReaderPrefabs.cpp,
// and the spelling of plain values in platform/json (JsonValueReader).

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/JsonValueReader.h"
#include "platform/scene/Ref.h"
#include "platform/scenefile/SceneFileJson.h"
#include "platform/scenefile/SceneFileReader.h"

namespace Engine {

class Component;
class Runtime;
struct SceneFileTransformSection;
class Transform;

/// One read: the objects built so far, the work left for the second pass, and where the reader is
/// in the file (for the error line).
class SceneFileReader::Build {
public:
    using Json = nlohmann::json;

    /// Thrown inside a read with the complete message; caught once at the top.
    struct Failure {
        std::string message;
    };

    /// Deeper trees than this are refused: the builder recurses once per level, and no real file
    /// comes near it, while a hostile one could exhaust the stack.
    static constexpr int kMaximumDepth = 200;

    /// Gaps left by unavailable content go to `omissions`, one line each.
    Build(SceneFileSources& sources, Runtime& runtime, Scene& scene, std::vector<std::string>& omissions);

    /// Where references of a file resolve: from one root object (a prefab or nested instance), or
    /// among the roots of a scene file.
    struct Scope {
        SceneObject* root = nullptr;
        std::vector<SceneObject*> roots;
        bool isScene = false;
    };

    SceneObject* ReadPrefab(const SceneFileDocument& file, std::string_view prefabPath);
    void ReadScene(const SceneFileDocument& file);
    /// Destroys everything this read made (after a failure).
    void DestroyBuilt();

private:
    /// Field values waiting for the second pass, in the order they are applied.
    struct Job {
        Ref<Component> component;
        const Json* node = nullptr;  ///< "fields" object, or an override's value
        std::string fieldPath;       ///< empty for "fields"; the override's dotted field otherwise
        Scope* scope = nullptr;
        std::string file;
        std::string objectPath;
        std::string componentName;
    };

    // ---- the tree (SceneFileReader.cpp) -------------------------------------------------------

    /// A nested instance left out because its prefab is unavailable: where it would have been
    /// (its parent, null for a scene's root) and its name in the file ("" when it has none there).
    struct LeftOut {
        const Transform* parent = nullptr;
        std::string name;
    };
    /// How far a path gets below an object: the object it names, else the last one it reached
    /// and the name it found no child of.
    struct PathWalk {
        SceneObject* found = nullptr;
        SceneObject* last = nullptr;
        std::string_view missing;
    };

    Scope& NewScope();
    /// "file: object 'path', component C, field 'f'": where the read is, for its messages.
    std::string Where() const;
    [[noreturn]] void Fail(const std::string& message) const;
    /// Records a gap left by unavailable content, named like an error.
    void LeaveOut(const std::string& message);
    /// Fails on a key not in `allowed`; `withTransformSections` also allows the keys of the
    /// specialised transforms' sections (in object nodes, instances and overrides).
    void CheckKeys(const Json& node, std::initializer_list<std::string_view> allowed, const char* what,
                   bool withTransformSections = false) const;
    static std::string ChildPath(const std::string& parent, const std::string& name);
    std::string ReadString(const Json& value, const char* what) const;
    static std::string Quoted(std::string_view text) { return JsonValueReader::Quoted(text); }
    static const char* KindName(const Json& value) { return JsonValueReader::KindName(value); }
    /// Runs `read` (which reads plain values), turning a value's error into this read's error line.
    template <class F>
    void ReadValues(F&& read) {
        try {
            read();
        } catch (const JsonValueError& error) {
            Fail(error.message);
        }
    }
    void ReadValue(const Json& value, const ValueRef& target) {
        ReadValues([&] { values_.Read(value, target); });
    }

    // First pass: objects and components.
    SceneObject* BuildObject(const Json& node, Transform* parent, Scope& scope, const std::string& path,
                             int depth);
    SceneObject* MakeObject(std::string name, Transform* parent);
    void SetActiveFlag(SceneObject& object, bool active);
    /// "name" (when `withName`), "active", "layer", "tag" and "transform" of an object node or an
    /// override; keys that are absent leave the object as it is.
    void ApplyObjectSettings(const Json& node, SceneObject& object, bool withName = false);
    /// Gives the object the section's transform (replacing a plain Transform, keeping its
    /// placement) and sets the parts given, in the section's order.
    void ReadTransformSection(const Json& node, const SceneFileTransformSection& section,
                              SceneObject& object);
    void ReadTransform(const Json& node, Transform& transform);
    void AddComponents(const Json& list, SceneObject& object, Scope& scope);
    void AddChildren(const Json& list, SceneObject& object, Scope& scope, const std::string& path, int depth);

    // Paths and references.
    /// Walks `path` below `from` ("" is `from` itself), to the first child of each name.
    static PathWalk WalkPath(SceneObject& from, std::string_view path);
    /// The object at `path` below `from`, or null.
    static SceneObject* FindPath(SceneObject& from, std::string_view path) {
        return WalkPath(from, path).found;
    }
    /// Whether a child called `name` of `parent` (null: a root of the scene) was left out.
    bool IsLeftOut(const Transform* parent, std::string_view name) const;
    /// Whether `path`, which names no object below `from`, fails where an instance was left out.
    bool LeadsIntoLeftOut(SceneObject& from, std::string_view path) const;
    static Component* FindComponent(const SceneObject& object, const TypeInfo& type);
    /// The object a {"ref": ...} names, converted to what `wanted` (the referenced type) can hold.
    Object* ResolveReference(const std::string& reference, const Scope& scope, const TypeInfo& wanted) const;
    void ReadObjectReference(const Json& value, const ValueRef& target);

    // Second pass: field values.
    void Finish();
    /// Sets the field values of the jobs from `first` on, in order, and drops them.
    void RunJobs(std::size_t first);

    // ---- nested prefab instances (SceneFileReaderPrefabs.cpp) ---------------------------------

    /// The prefab path a file or instance names, without the optional extension, for cycle checks.
    static std::string PrefabKey(std::string_view path);
    SceneObject* BuildInstance(const Json& node, Transform* parent, Scope& outer, const std::string& path,
                               int depth);
    /// Fails when the prefab `key` is already being built further out.
    void CheckCycle(const std::string& key) const;
    /// The document of a nested instance's prefab; null when it is unavailable and the instance
    /// can be left out (reported), else fails.
    std::shared_ptr<const SceneFileDocument> NestedDocument(const std::string& prefabPath, bool mayLeaveOut);
    /// Records that the instance `node` under `parent` was left out.
    void RecordLeftOut(const Json& node, const Transform* parent);
    static std::string ReplaceLast(const std::string& path, const std::string& name);
    void ApplyOverrides(const Json& list, SceneObject& instance, Scope& outer,
                        const std::string& instancePath);

    SceneFileSources& sources_;
    Runtime& runtime_;
    Scene& scene_;

    std::vector<Ref<SceneObject>> builtRoots_;
    std::vector<bool> rootActive_;
    std::vector<std::unique_ptr<Scope>> scopes_;
    std::vector<Job> jobs_;
    std::vector<std::shared_ptr<const SceneFileDocument>> documents_;
    std::vector<std::string> prefabStack_;
    std::vector<std::string>& omissions_;
    std::vector<LeftOut> leftOut_;

    // Where the read is, for the error line.
    std::string file_;
    std::string objectPath_;
    std::string component_;
    std::string field_;
    const Scope* scope_ = nullptr;

    JsonValueReader values_;
};

}  // namespace Engine
