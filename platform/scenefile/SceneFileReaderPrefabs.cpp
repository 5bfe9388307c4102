// Nested prefab instances of a scene or prefab file: the named prefab built in place, then the
// instance's own settings, overrides and additions on top (SceneFileReader.h has the rules).
#include <memory>
#include <string>
#include <string_view>

#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "platform/scenefile/SceneFileReaderBuild.h"

namespace Engine {

std::string SceneFileReader::Build::PrefabKey(std::string_view path) {
    constexpr std::string_view extension = ".prefab";
    if (path.size() > extension.size() && path.ends_with(extension)) {
        path.remove_suffix(extension.size());
    }
    return std::string(path);
}

SceneObject* SceneFileReader::Build::BuildInstance(const Json& node, Transform* parent, Scope& outer,
                                                   const std::string& path, int depth) {
    CheckKeys(
        node,
        {"prefab", "name", "active", "layer", "tag", "transform", "overrides", "components", "children"},
        "a prefab instance", true);
    const std::string prefabPath = ReadString(node["prefab"], "\"prefab\"");
    const std::string key = PrefabKey(prefabPath);
    CheckCycle(key);
    // A prefab file's own root has to be built; anywhere else a lost instance is only a gap.
    const std::shared_ptr<const SceneFileDocument> document =
        NestedDocument(prefabPath, depth > 0 || outer.isScene);
    if (!document) {
        RecordLeftOut(node, parent);
        return nullptr;
    }

    // The instance's own content, reported as the nested file but with object paths that go
    // through the instance, so both the broken file and the place it is used are named.
    const std::string outerFile = file_;
    file_ = document->fileName() + " (nested in " + outerFile + ")";
    prefabStack_.push_back(key);
    Scope& inner = NewScope();
    const Json& innerRoot = document->json().root.at("root");
    const std::size_t firstInnerJob = jobs_.size();
    // An instance without a name of its own takes its root's: messages about its content name
    // the object it will be (the root of a prefab file keeps the empty path of a root).
    std::string innerPath = path;
    if (!node.contains("name") && (parent || outer.isScene)) {
        if (const auto name = innerRoot.find("name"); name != innerRoot.end() && name->is_string()) {
            innerPath = ReplaceLast(path, name->get<std::string>());
        }
    }
    SceneObject* instance = BuildObject(innerRoot, parent, inner, innerPath, depth + 1);
    if (!instance) {
        // The nested file's root is itself an instance that was left out (and reported): so is
        // this one, with everything the outer file adds to it.
        prefabStack_.pop_back();
        file_ = outerFile;
        objectPath_ = path;
        RecordLeftOut(node, parent);
        return nullptr;
    }
    inner.root = instance;
    // The nested file's own values are set now, while its objects still have the names its
    // paths use; the outer file may rename them, and its overrides come after these values.
    RunJobs(firstInnerJob);
    prefabStack_.pop_back();
    file_ = outerFile;
    objectPath_ = path;
    component_.clear();
    field_.clear();

    // Overrides and additions belong to the file that holds the instance.
    ApplyObjectSettings(node, *instance, true);
    // The path the instance's parent computed may lack the name (it comes from the nested
    // file unless the instance renames it); from here on the real name is known.
    std::string instancePath = path;
    if (parent) {
        instancePath = ReplaceLast(path, instance->name());
    } else if (outer.isScene) {
        instancePath = instance->name();
    }
    objectPath_ = instancePath;
    if (const auto overrides = node.find("overrides"); overrides != node.end()) {
        ApplyOverrides(*overrides, *instance, outer, instancePath);
    }
    if (const auto components = node.find("components"); components != node.end()) {
        AddComponents(*components, *instance, outer);
    }
    if (const auto children = node.find("children"); children != node.end()) {
        AddChildren(*children, *instance, outer, instancePath, depth);
    }
    objectPath_ = instancePath;
    return instance;
}

void SceneFileReader::Build::CheckCycle(const std::string& key) const {
    for (std::size_t i = 0; i < prefabStack_.size(); ++i) {
        if (prefabStack_[i] == key) {
            std::string chain;
            for (std::size_t k = i; k < prefabStack_.size(); ++k) {
                chain += prefabStack_[k] + " -> ";
            }
            Fail("cyclic nested prefab: " + chain + key);
        }
    }
}

std::shared_ptr<const SceneFileDocument> SceneFileReader::Build::NestedDocument(const std::string& prefabPath,
                                                                                bool mayLeaveOut) {
    SceneFileLookupError why;
    std::shared_ptr<const SceneFileDocument> document =
        sources_.prefab ? sources_.prefab(prefabPath, why) : nullptr;
    if (!document && why.unavailable && mayLeaveOut) {
        // An instance without a name of its own has the path of its parent and a '/'.
        if (objectPath_.ends_with('/')) {
            objectPath_.pop_back();
        }
        LeaveOut("nested prefab " + Quoted(prefabPath) + " is unavailable: " + why.reason +
                 "; the instance is left out");
        return nullptr;
    }
    if (!document) {
        Fail("nested prefab " + Quoted(prefabPath) +
             " cannot be read: " + (why.reason.empty() ? std::string("no prefab source") : why.reason));
    }
    if (document->kind() != SceneFileDocument::Kind::Prefab) {
        Fail("nested prefab " + Quoted(prefabPath) + " is a scene file");
    }
    documents_.push_back(document);
    return document;
}

void SceneFileReader::Build::RecordLeftOut(const Json& node, const Transform* parent) {
    const auto name = node.find("name");
    leftOut_.push_back({parent, name != node.end() && name->is_string() ? name->get<std::string>() : ""});
}

std::string SceneFileReader::Build::ReplaceLast(const std::string& path, const std::string& name) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? name : path.substr(0, slash + 1) + name;
}

void SceneFileReader::Build::ApplyOverrides(const Json& list, SceneObject& instance, Scope& outer,
                                            const std::string& instancePath) {
    if (!list.is_array()) {
        Fail(std::string("\"overrides\" must be an array, not ") + KindName(list));
    }
    for (const Json& entry : list) {
        objectPath_ = instancePath;
        component_.clear();
        field_.clear();
        if (!entry.is_object()) {
            Fail(std::string("an override must be a JSON object, not ") + KindName(entry));
        }
        CheckKeys(entry,
                  {"path", "component", "field", "value", "name", "active", "layer", "tag", "transform"},
                  "an override", true);
        const std::string path = entry.contains("path") ? ReadString(entry["path"], "\"path\"") : "";
        objectPath_ = path.empty() ? instancePath : ChildPath(instancePath, path);
        SceneObject* target = FindPath(instance, path);
        if (!target && LeadsIntoLeftOut(instance, path)) {
            continue;  // it changes a part that was left out (and reported)
        }
        if (!target) {
            Fail("the override's path " + Quoted(path) + " names no object inside the instance");
        }
        ApplyObjectSettings(entry, *target, true);
        const bool hasField =
            entry.contains("field") || entry.contains("value") || entry.contains("component");
        if (!hasField) {
            continue;
        }
        if (!entry.contains("component") || !entry.contains("field") || !entry.contains("value")) {
            Fail("a field override needs \"component\", \"field\" and \"value\"");
        }
        const std::string typeName = ReadString(entry["component"], "\"component\"");
        component_ = typeName;
        const TypeInfo* type = TypeRegistry::Find(typeName);
        if (!type) {
            Fail("unknown component type");
        }
        Component* component = FindComponent(*target, *type);
        if (!component) {
            Fail("the object has no such component");
        }
        const std::string field = ReadString(entry["field"], "\"field\"");
        if (field.empty()) {
            Fail("\"field\" is empty");
        }
        jobs_.push_back(
            Job{Ref<Component>(component), &entry["value"], field, &outer, file_, objectPath_, typeName});
    }
    objectPath_ = instancePath;
    component_.clear();
    field_.clear();
}

}  // namespace Engine
