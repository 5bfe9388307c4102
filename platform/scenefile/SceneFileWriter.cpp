/*
 * Turns live object trees into scene or prefab JSON text, in two passes sharing one Writing. Index
 * maps the addresses of objects and components to the paths that name them; Object then builds the
 * JSON and looks references up in that map. Indexing must therefore finish for all roots before
 * the first is written, and the tree must not change in between. The current path, component and
 * field are kept as shared state, so that a warning raised deep inside a value can still say where
 * it happened.
 */
#include "platform/scenefile/SceneFileWriter.h"

#include <string>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/json/JsonValueWriter.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Component.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "platform/scenefile/SceneFileDocument.h"
#include "platform/scenefile/SceneFileTransforms.h"

namespace Engine {

namespace {

using Json = nlohmann::ordered_json;

Json Vector(const Vector3& v) {
    const auto shortest = &JsonValueWriter::ShortestDouble;
    return Json::array({shortest(v.x), shortest(v.y), shortest(v.z)});
}

}  // namespace

class SceneFileWriter::Writing {
public:
    // The lambdas capture `this`, so a copied or moved Writing would keep calling back into the
    // old one.
    Writing(const SceneFileSources& sources, std::vector<std::string>& warnings)
        : sources_(sources),
          warnings_(warnings),
          values_(
              field_, [this](const ValueRef& reference) { return Reference(reference); },
              [this](const std::string& text) { Warn(text); }) {}

    /// Records the reference path of every object and component of the tree under `object`;
    /// `path` is how a reference names `object` itself.
    void Index(const SceneObject& object, const std::string& path) {
        // The prefab root is stored under the empty path, so a reference to it is written as
        // {"ref": ""}.
        paths_.emplace(&object, path);
        std::unordered_set<const TypeInfo*> seen;
        for (Component* component : object.GetAllComponents()) {
            const TypeInfo* type = TypeRegistry::Find(std::type_index(typeid(*component)));
            // Only the first component of a type can be named by a path.
            if (type && seen.insert(type).second) {
                // With an empty path this yields ":Engine::Text", a component on the prefab root
                // itself.
                paths_.emplace(component, path + ":" + type->QualifiedName());
            }
        }
        // Names need to be unique among siblings only. Skipping a namesake skips its whole
        // subtree: with two children "Item", nothing below the second gets a path, though Object
        // still writes both in full.
        std::unordered_set<std::string> names;
        for (int i = 0; i < object.childCount(); ++i) {
            const SceneObject* child = object.GetChild(i);
            // Paths find the first child of a name, so later namesakes cannot be referenced.
            if (child && child->IsAlive() && names.insert(child->name()).second) {
                Index(*child, path.empty() ? child->name() : path + "/" + child->name());
            }
        }
    }

    Json Object(const SceneObject& object, const std::string& path) {
        path_ = path;
        Json node = Json::object();
        node["name"] = object.name();
        node["active"] = object.activeSelf();
        node["layer"] = object.layer();
        node["tag"] = object.tag();
        const Transform& transform = *object.transform();
        const Quaternion& rotation = transform.localRotation();
        const auto shortest = &JsonValueWriter::ShortestDouble;
        node["transform"] = Json{{"position", Vector(transform.localPosition())},
                                 {"rotation", Json::array({shortest(rotation.x), shortest(rotation.y),
                                                           shortest(rotation.z), shortest(rotation.w)})},
                                 {"scale", Vector(transform.localScale())}};
        // Looked up by the transform's dynamic type, so a derived transform adds each section that
        // matches its type or a base of it. component_ is empty here, so a warning names just the
        // object.
        if (const TypeInfo* type = TypeRegistry::Find(std::type_index(typeid(transform)))) {
            for (const auto& section : SceneFileTransforms::All()) {
                if (type->IsSameOrDerivedFrom(*section->transformType)) {
                    // In the section's order, which is the order the reader applies them in.
                    Json parts = Json::object();
                    for (const auto& part : section->parts) {
                        if (part.get) {
                            const Engine::Value value = part.get(transform);
                            parts[part.name] = values_.Write(ValueRef(value));
                        }
                    }
                    node[section->key] = std::move(parts);
                }
            }
        }
        Json components = Json::array();
        for (Component* component : object.GetAllComponents()) {
            // The transform has already been written under its own key above.
            if (component == object.transform()) {
                continue;
            }
            const TypeInfo* type = TypeRegistry::Find(std::type_index(typeid(*component)));
            if (!type) {
                Warn("a component of an unregistered type " + std::string(typeid(*component).name()) +
                     " is left out");
                continue;
            }
            component_ = type->QualifiedName();
            Json entry = Json::object();
            entry["type"] = type->QualifiedName();
            if (const auto* behaviour = dynamic_cast<const Behaviour*>(component)) {
                entry["enabled"] = behaviour->enabled();
            }
            // The cast to void* gives the start of the most derived object, which is what `type`
            // describes; a Component* may point to a base part at another offset.
            entry["fields"] = values_.WriteFields(ValueRef(dynamic_cast<void*>(component), *type));
            components.push_back(std::move(entry));
            component_.clear();
        }
        if (!components.empty()) {
            node["components"] = std::move(components);
        }
        // Children must come after the components: each recursive call overwrites path_ and does
        // not restore it, so a later warning about this object would name a descendant.
        Json children = Json::array();
        for (int i = 0; i < object.childCount(); ++i) {
            if (const SceneObject* child = object.GetChild(i); child && child->IsAlive()) {
                children.push_back(Object(*child, path.empty() ? child->name() : path + "/" + child->name()));
            }
        }
        if (!children.empty()) {
            node["children"] = std::move(children);
        }
        return node;
    }

private:
    // Builds lines such as "object 'Panel/Title', component Engine::Text, field 'target': ...",
    // leaving out the parts that are empty at the moment.
    void Warn(const std::string& text) {
        std::string line = "object '" + path_ + "'";
        if (!component_.empty()) {
            line += ", component " + component_;
        }
        if (!field_.empty()) {
            line += ", field '" + field_ + "'";
        }
        warnings_.push_back(line + ": " + text);
    }

    // The written tree is tried before the assets, so a target found in both becomes a "ref". A
    // null target is an ordinary value and gives no warning; an empty asset path means the target
    // is not an asset.
    Json Reference(const ValueRef& value) {
        const Engine::Object* target = value.ReferencedObject();
        if (!target) {
            return nullptr;
        }
        if (const auto it = paths_.find(target); it != paths_.end()) {
            return Json{{"ref", it->second}};
        }
        if (std::string asset = sources_.assetPath ? sources_.assetPath(target) : std::string();
            !asset.empty()) {
            return Json{{"asset", asset}};
        }
        Warn("refers to '" + target->name() +
             "', which is neither an asset nor reachable by path in the written tree; written as null");
        return nullptr;
    }

    const SceneFileSources& sources_;
    std::vector<std::string>& warnings_;
    std::unordered_map<const Engine::Object*, std::string> paths_;
    std::string path_;
    std::string component_;
    std::string field_;
    JsonValueWriter values_;
};

SceneFileWriter::SceneFileWriter(SceneFileSources sources) : sources_(std::move(sources)) {}

// Paths start below the root, so renaming the root changes no reference in the file.
std::string SceneFileWriter::WritePrefab(const SceneObject& root) {
    warnings_.clear();
    Writing writing(sources_, warnings_);
    writing.Index(root, "");
    Json file = Json::object();
    file["format"] = "pennyroad-prefab";
    file["version"] = SceneFileDocument::kVersion;
    file["root"] = writing.Object(root, "");
    // dump throws on strings that are not valid UTF-8, such as a badly encoded object name.
    return file.dump(2) + "\n";
}

std::string SceneFileWriter::WriteScene(const Scene& scene) {
    // The vector is a named local because the span only views its elements.
    const std::vector<SceneObject*> roots = scene.GetRootGameObjects();
    return WriteScene(std::span<SceneObject* const>(roots));
}

std::string SceneFileWriter::WriteScene(std::span<SceneObject* const> roots) {
    warnings_.clear();
    Writing writing(sources_, warnings_);
    // Roots follow the sibling rule: a second root of the same name is written but gets no paths.
    // A separate loop indexes them first, so the first root can refer to objects under the last.
    std::unordered_set<std::string> names;
    for (const SceneObject* root : roots) {
        if (root && root->IsAlive() && names.insert(root->name()).second) {
            writing.Index(*root, root->name());
        }
    }
    Json file = Json::object();
    file["format"] = "pennyroad-scene";
    file["version"] = SceneFileDocument::kVersion;
    Json list = Json::array();
    for (const SceneObject* root : roots) {
        if (root && root->IsAlive()) {
            list.push_back(writing.Object(*root, root->name()));
        }
    }
    file["roots"] = std::move(list);
    return file.dump(2) + "\n";
}

}  // namespace Engine
