#include "platform/scenefile/SceneFileReader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/reflect/ObjectReferences.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "platform/scenefile/SceneFileJson.h"
#include "platform/scenefile/SceneFileTransforms.h"

namespace Engine {

namespace {

using Json = nlohmann::json;

/// Thrown inside a read with the complete message; caught once at the top.
struct ReadFailure {
    std::string message;
};

/// Deeper trees than this are refused: the builder recurses once per level, and no real file
/// comes near it, while a hostile one could exhaust the stack.
constexpr int kMaximumDepth = 200;

const char* JsonKindName(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return "an integer";
        case Json::value_t::number_float:
            return "a number";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::object:
            return "an object";
        default:
            return "an unsupported value";
    }
}

std::string Quoted(std::string_view text) {
    return "'" + std::string(text) + "'";
}

/// The prefab path a file or instance names, without the optional extension, for cycle checks.
std::string PrefabKey(std::string_view path) {
    constexpr std::string_view extension = ".prefab";
    if (path.size() > extension.size() && path.ends_with(extension)) {
        path.remove_suffix(extension.size());
    }
    return std::string(path);
}

const TypeInfo* DynamicType(const Component& component) {
    return TypeRegistry::Find(std::type_index(typeid(component)));
}

ValueRef Whole(Component& component, const TypeInfo& type) {
    return ValueRef(dynamic_cast<void*>(&component), type);
}

bool AllFieldsNumeric(const TypeInfo& type) {
    const auto fields = type.Fields();
    if (fields.empty()) {
        return false;
    }
    for (const FieldInfo* field : fields) {
        const TypeInfo& fieldType = field->Type();
        if (fieldType.Kind() != TypeKind::Primitive || fieldType.Primitive() == PrimitiveKind::Bool) {
            return false;
        }
    }
    return true;
}

}  // namespace

/// One read: the objects built so far, the work left for the second pass, and where the reader is
/// in the file (for the error line).
class SceneFileReader::Build {
public:
    Build(SceneFileSources& sources, Runtime& runtime, Scene& scene)
        : sources_(sources), runtime_(runtime), scene_(scene) {}

    /// Where references of a file resolve: from one root object (a prefab or nested instance), or
    /// among the roots of a scene file.
    struct Scope {
        SceneObject* root = nullptr;
        std::vector<SceneObject*> roots;
        bool isScene = false;
    };

    SceneObject* ReadPrefab(const SceneFileDocument& file, std::string_view prefabPath) {
        if (file.kind() != SceneFileDocument::Kind::Prefab) {
            throw ReadFailure{file.fileName() + ": is a scene file, not a prefab"};
        }
        file_ = file.fileName();
        if (!prefabPath.empty()) {
            prefabStack_.push_back(PrefabKey(prefabPath));
        }
        Scope& scope = NewScope();
        SceneObject* root = BuildObject(file.json().root.at("root"), nullptr, scope, "", 0);
        scope.root = root;
        Finish();
        return root;
    }

    void ReadScene(const SceneFileDocument& file) {
        if (file.kind() != SceneFileDocument::Kind::Scene) {
            throw ReadFailure{file.fileName() + ": is a prefab file, not a scene"};
        }
        file_ = file.fileName();
        Scope& scope = NewScope();
        scope.isScene = true;
        for (const Json& node : file.json().root.at("roots")) {
            const std::string name = node.is_object() && node.contains("name") && node["name"].is_string()
                                         ? node["name"].get<std::string>()
                                         : std::string();
            scope.roots.push_back(BuildObject(node, nullptr, scope, name, 0));
        }
        Finish();
    }

    /// Destroys everything this read made (after a failure).
    void DestroyBuilt() {
        for (const Ref<SceneObject>& root : builtRoots_) {
            if (SceneObject* object = root.get()) {
                runtime_.DestroyImmediate(object);
            }
        }
        builtRoots_.clear();
    }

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

    Scope& NewScope() {
        scopes_.push_back(std::make_unique<Scope>());
        return *scopes_.back();
    }

    [[noreturn]] void Fail(const std::string& message) const {
        std::string line = file_;
        line += objectPath_.empty() ? std::string(": the root object") : ": object " + Quoted(objectPath_);
        if (!component_.empty()) {
            line += ", component " + component_;
        }
        if (!field_.empty()) {
            line += ", field " + Quoted(field_);
        }
        throw ReadFailure{line + ": " + message};
    }

    /// Fails on a key not in `allowed`; `withTransformSections` also allows the keys of the
    /// specialised transforms' sections (in object nodes, instances and overrides).
    void CheckKeys(const Json& node, std::initializer_list<std::string_view> allowed, const char* what,
                   bool withTransformSections = false) const {
        for (const auto& [key, value] : node.items()) {
            bool known = withTransformSections && SceneFileTransforms::ForKey(key) != nullptr;
            for (std::string_view name : allowed) {
                known = known || key == name;
            }
            if (!known) {
                Fail("unknown key \"" + key + "\" in " + what);
            }
        }
    }

    static std::string ChildPath(const std::string& parent, const std::string& name) {
        return parent.empty() ? name : parent + "/" + name;
    }

    // ---- first pass: objects and components -----------------------------------------------

    SceneObject* BuildObject(const Json& node, Transform* parent, Scope& scope, const std::string& path,
                             int depth) {
        objectPath_ = path;
        component_.clear();
        field_.clear();
        if (depth > kMaximumDepth) {
            Fail("objects are nested deeper than " + std::to_string(kMaximumDepth) + " levels");
        }
        if (!node.is_object()) {
            Fail(std::string("an object must be a JSON object, not ") + JsonKindName(node));
        }
        if (node.contains("prefab")) {
            return BuildInstance(node, parent, scope, path, depth);
        }
        CheckKeys(node, {"name", "active", "layer", "tag", "transform", "components", "children"},
                  "an object", true);
        SceneObject* object =
            MakeObject(node.contains("name") ? ReadString(node["name"], "\"name\"") : "", parent);
        ApplyObjectSettings(node, *object);
        if (const auto components = node.find("components"); components != node.end()) {
            AddComponents(*components, *object, scope);
        }
        if (const auto children = node.find("children"); children != node.end()) {
            AddChildren(*children, *object, scope, path, depth);
        }
        return object;
    }

    SceneObject* MakeObject(std::string name, Transform* parent) {
        SceneObject* object = runtime_.CreateObject(std::move(name), parent, &scene_);
        if (!parent) {
            // Roots stay inactive until the whole read is done, so that even in a loaded scene
            // nothing wakes before its fields and references are set.
            builtRoots_.emplace_back(object);
            rootActive_.push_back(true);
            runtime_.SetActive(*object, false);
        }
        return object;
    }

    void SetActiveFlag(SceneObject& object, bool active) {
        for (std::size_t i = 0; i < builtRoots_.size(); ++i) {
            if (builtRoots_[i].get() == &object) {
                rootActive_[i] = active;
                return;
            }
        }
        runtime_.SetActive(object, active);
    }

    /// "name" (when `withName`), "active", "layer", "tag" and "transform" of an object node or an
    /// override; keys that are absent leave the object as it is.
    void ApplyObjectSettings(const Json& node, SceneObject& object, bool withName = false) {
        if (withName) {
            if (const auto name = node.find("name"); name != node.end()) {
                object.SetName(ReadString(*name, "\"name\""));
            }
        }
        if (const auto active = node.find("active"); active != node.end()) {
            if (!active->is_boolean()) {
                Fail(std::string("\"active\" must be true or false, not ") + JsonKindName(*active));
            }
            SetActiveFlag(object, active->get<bool>());
        }
        if (const auto layer = node.find("layer"); layer != node.end()) {
            if (!layer->is_number_integer() || layer->get<std::int64_t>() < 0 ||
                layer->get<std::int64_t>() > 31) {
                Fail("\"layer\" must be an integer from 0 to 31");
            }
            object.SetLayer(layer->get<int>());
        }
        if (const auto tag = node.find("tag"); tag != node.end()) {
            object.SetTag(ReadString(*tag, "\"tag\""));
        }
        if (const auto transform = node.find("transform"); transform != node.end()) {
            ReadTransform(*transform, *object.transform());
        }
        for (const auto& section : SceneFileTransforms::All()) {
            if (const auto part = node.find(section->key); part != node.end()) {
                ReadTransformSection(*part, *section, object);
            }
        }
    }

    /// Gives the object the section's transform (replacing a plain Transform, keeping its
    /// placement) and sets the parts given, in the section's order.
    void ReadTransformSection(const Json& node, const SceneFileTransformSection& section,
                              SceneObject& object) {
        const std::string quotedKey = "\"" + section.key + "\"";
        if (!node.is_object()) {
            Fail(quotedKey + " must be an object, not " + JsonKindName(node));
        }
        for (const auto& item : node.items()) {
            // Not a structured binding: clang 14 (the fuzzing build) cannot capture one in a lambda.
            const std::string& key = item.key();
            const bool known = std::any_of(section.parts.begin(), section.parts.end(),
                                           [&](const auto& part) { return part.name == key; });
            if (!known) {
                Fail("unknown key \"" + key + "\" in " + quotedKey);
            }
        }
        Transform* transform = object.transform();
        const TypeInfo* current = DynamicType(*transform);
        if (!current || !current->IsSameOrDerivedFrom(*section.transformType)) {
            transform = dynamic_cast<Transform*>(
                object.AddComponent(section.transformType->CreateUnique<Component>()));
            if (!transform || transform != object.transform()) {
                Fail("the object cannot take a " + section.transformType->Name());
            }
        }
        const std::string savedField = field_;
        for (const auto& part : section.parts) {
            if (const auto value = node.find(part.name); value != node.end()) {
                field_ = section.key + "." + part.name;
                Value read = part.type->Create();
                ReadValue(*value, ValueRef(read));
                part.set(*transform, ValueRef(read));
            }
        }
        field_ = savedField;
    }

    std::string ReadString(const Json& value, const char* what) const {
        if (!value.is_string()) {
            Fail(std::string(what) + " must be a string, not " + JsonKindName(value));
        }
        return value.get<std::string>();
    }

    void ReadTransform(const Json& node, Transform& transform) {
        if (!node.is_object()) {
            Fail(std::string("\"transform\" must be an object, not ") + JsonKindName(node));
        }
        CheckKeys(node, {"position", "rotation", "euler", "scale"}, "\"transform\"");
        if (node.contains("rotation") && node.contains("euler")) {
            Fail("\"transform\" gives both \"rotation\" and \"euler\"");
        }
        const std::string savedField = field_;
        if (const auto position = node.find("position"); position != node.end()) {
            field_ = "transform.position";
            Vector3 value;
            ReadValue(*position, ValueRef(value));
            transform.SetLocalPosition(value);
        }
        if (const auto rotation = node.find("rotation"); rotation != node.end()) {
            field_ = "transform.rotation";
            Quaternion value;
            ReadValue(*rotation, ValueRef(value));
            transform.SetLocalRotation(value);
        }
        if (const auto euler = node.find("euler"); euler != node.end()) {
            field_ = "transform.euler";
            Vector3 value;
            ReadValue(*euler, ValueRef(value));
            transform.SetLocalEulerAngles(value);
        }
        if (const auto scale = node.find("scale"); scale != node.end()) {
            field_ = "transform.scale";
            Vector3 value;
            ReadValue(*scale, ValueRef(value));
            transform.SetLocalScale(value);
        }
        field_ = savedField;
    }

    void AddComponents(const Json& list, SceneObject& object, Scope& scope) {
        if (!list.is_array()) {
            Fail(std::string("\"components\" must be an array, not ") + JsonKindName(list));
        }
        for (const Json& node : list) {
            component_.clear();
            if (!node.is_object()) {
                Fail(std::string("a component must be a JSON object, not ") + JsonKindName(node));
            }
            CheckKeys(node, {"type", "enabled", "fields"}, "a component");
            if (!node.contains("type")) {
                Fail("a component without \"type\"");
            }
            const std::string typeName = ReadString(node["type"], "\"type\"");
            component_ = typeName;
            const TypeInfo* type = TypeRegistry::Find(typeName);
            if (!type) {
                Fail("unknown component type");
            }
            if (!type->IsSameOrDerivedFrom(TypeOf<Component>())) {
                Fail(
                    "the type is not a component (it must be registered with Engine::Component among "
                    "its described bases)");
            }
            if (type->IsSameOrDerivedFrom(TypeOf<Transform>())) {
                Fail("the Transform is set with \"transform\", not listed as a component");
            }
            std::unique_ptr<Component> made;
            try {
                made = type->CreateUnique<Component>();
            } catch (const std::exception& error) {
                Fail(std::string("cannot be created: ") + error.what());
            }
            Component* component = object.AddComponent(std::move(made));
            if (const auto enabled = node.find("enabled"); enabled != node.end()) {
                if (!enabled->is_boolean()) {
                    Fail(std::string("\"enabled\" must be true or false, not ") + JsonKindName(*enabled));
                }
                auto* behaviour = dynamic_cast<Behaviour*>(component);
                if (!behaviour) {
                    if (!enabled->get<bool>()) {
                        Fail("only behaviours can be disabled");
                    }
                } else {
                    behaviour->SetEnabled(enabled->get<bool>());
                }
            }
            if (const auto fields = node.find("fields"); fields != node.end()) {
                if (!fields->is_object()) {
                    Fail(std::string("\"fields\" must be an object, not ") + JsonKindName(*fields));
                }
                jobs_.push_back(Job{Ref<Component>(component),
                                    &*fields,
                                    {},
                                    &scope,
                                    file_,
                                    objectPath_,
                                    type->QualifiedName()});
            }
        }
        component_.clear();
    }

    void AddChildren(const Json& list, SceneObject& object, Scope& scope, const std::string& path,
                     int depth) {
        if (!list.is_array()) {
            Fail(std::string("\"children\" must be an array, not ") + JsonKindName(list));
        }
        for (const Json& child : list) {
            std::string name;
            if (child.is_object() && child.contains("name") && child["name"].is_string()) {
                name = child["name"].get<std::string>();
            }
            BuildObject(child, object.transform(), scope, ChildPath(path, name), depth + 1);
        }
        objectPath_ = path;
    }

    SceneObject* BuildInstance(const Json& node, Transform* parent, Scope& outer, const std::string& path,
                               int depth) {
        CheckKeys(
            node,
            {"prefab", "name", "active", "layer", "tag", "transform", "overrides", "components", "children"},
            "a prefab instance", true);
        const std::string prefabPath = ReadString(node["prefab"], "\"prefab\"");
        const std::string key = PrefabKey(prefabPath);
        for (std::size_t i = 0; i < prefabStack_.size(); ++i) {
            if (prefabStack_[i] == key) {
                std::string chain;
                for (std::size_t k = i; k < prefabStack_.size(); ++k) {
                    chain += prefabStack_[k] + " -> ";
                }
                Fail("cyclic nested prefab: " + chain + key);
            }
        }
        std::string why;
        std::shared_ptr<const SceneFileDocument> document =
            sources_.prefab ? sources_.prefab(prefabPath, why) : nullptr;
        if (!document) {
            Fail("nested prefab " + Quoted(prefabPath) +
                 " cannot be read: " + (why.empty() ? std::string("no prefab source") : why));
        }
        if (document->kind() != SceneFileDocument::Kind::Prefab) {
            Fail("nested prefab " + Quoted(prefabPath) + " is a scene file");
        }
        documents_.push_back(document);

        // The instance's own content, reported as the nested file but with object paths that go
        // through the instance, so both the broken file and the place it is used are named.
        const std::string outerFile = file_;
        file_ = document->fileName() + " (nested in " + outerFile + ")";
        prefabStack_.push_back(key);
        Scope& inner = NewScope();
        const Json& innerRoot = document->json().root.at("root");
        const std::size_t firstInnerJob = jobs_.size();
        SceneObject* instance = BuildObject(innerRoot, parent, inner, path, depth + 1);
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

    static std::string ReplaceLast(const std::string& path, const std::string& name) {
        const auto slash = path.rfind('/');
        return slash == std::string::npos ? name : path.substr(0, slash + 1) + name;
    }

    void ApplyOverrides(const Json& list, SceneObject& instance, Scope& outer,
                        const std::string& instancePath) {
        if (!list.is_array()) {
            Fail(std::string("\"overrides\" must be an array, not ") + JsonKindName(list));
        }
        for (const Json& entry : list) {
            objectPath_ = instancePath;
            component_.clear();
            field_.clear();
            if (!entry.is_object()) {
                Fail(std::string("an override must be a JSON object, not ") + JsonKindName(entry));
            }
            CheckKeys(entry,
                      {"path", "component", "field", "value", "name", "active", "layer", "tag", "transform"},
                      "an override", true);
            const std::string path = entry.contains("path") ? ReadString(entry["path"], "\"path\"") : "";
            objectPath_ = path.empty() ? instancePath : ChildPath(instancePath, path);
            SceneObject* target = FindPath(instance, path);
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

    // ---- paths -----------------------------------------------------------------------------

    /// The object at `path` below `from` ("" is `from` itself), first child of each name.
    static SceneObject* FindPath(SceneObject& from, std::string_view path) {
        SceneObject* object = &from;
        while (!path.empty() && object) {
            const auto slash = path.find('/');
            const std::string_view name = path.substr(0, slash);
            SceneObject* next = nullptr;
            for (int i = 0; i < object->childCount() && !next; ++i) {
                SceneObject* child = object->GetChild(i);
                if (child && child->IsAlive() && child->name() == name) {
                    next = child;
                }
            }
            object = next;
            path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        }
        return object;
    }

    static Component* FindComponent(const SceneObject& object, const TypeInfo& type) {
        if (type.IsSameOrDerivedFrom(TypeOf<Transform>()) || &type == &TypeOf<Component>()) {
            return object.transform();
        }
        for (Component* component : object.GetAllComponents()) {
            const TypeInfo* actual = DynamicType(*component);
            if (actual && actual->IsSameOrDerivedFrom(type)) {
                return component;
            }
        }
        return nullptr;
    }

    /// The object a {"ref": ...} names, converted to what `wanted` (the referenced type) can hold.
    Object* ResolveReference(const std::string& reference, const Scope& scope, const TypeInfo& wanted) const {
        const auto slash = reference.rfind('/');
        const auto colon = reference.find(':', slash == std::string::npos ? 0 : slash + 1);
        const std::string path = reference.substr(0, colon);
        const std::string typeName = colon == std::string::npos ? "" : reference.substr(colon + 1);

        SceneObject* object = nullptr;
        if (scope.isScene) {
            const auto first = path.find('/');
            const std::string rootName = path.substr(0, first);
            for (SceneObject* root : scope.roots) {
                if (root && root->name() == rootName) {
                    object = FindPath(
                        *root, first == std::string::npos ? "" : std::string_view(path).substr(first + 1));
                    break;
                }
            }
        } else if (scope.root) {
            object = FindPath(*scope.root, path);
        }
        if (!object) {
            Fail("broken reference " + Quoted(reference) + ": no object at that path");
        }
        if (!typeName.empty()) {
            const TypeInfo* type = TypeRegistry::Find(typeName);
            if (!type) {
                Fail("broken reference " + Quoted(reference) + ": unknown type " + Quoted(typeName));
            }
            Component* component = FindComponent(*object, *type);
            if (!component) {
                Fail("broken reference " + Quoted(reference) + ": the object has no " + typeName);
            }
            return component;
        }
        if (wanted.IsSameOrDerivedFrom(TypeOf<Component>())) {
            Component* component = FindComponent(*object, wanted);
            if (!component) {
                Fail("broken reference " + Quoted(reference) + ": the object has no " +
                     wanted.QualifiedName());
            }
            return component;
        }
        return object;
    }

    // ---- second pass: field values ---------------------------------------------------------

    void Finish() {
        RunJobs(0);
        // Everything is in place: the roots take their own active flags.
        for (std::size_t i = 0; i < builtRoots_.size(); ++i) {
            if (SceneObject* root = builtRoots_[i].get(); root && rootActive_[i]) {
                runtime_.SetActive(*root, true);
            }
        }
    }

    /// Sets the field values of the jobs from `first` on, in order, and drops them.
    void RunJobs(std::size_t first) {
        for (std::size_t index = first; index < jobs_.size(); ++index) {
            const Job& job = jobs_[index];
            file_ = job.file;
            objectPath_ = job.objectPath;
            component_ = job.componentName;
            field_.clear();
            scope_ = job.scope;
            Component* component = job.component.get();
            if (!component) {
                Fail("the component was destroyed while the file was read");
            }
            const TypeInfo* type = DynamicType(*component);
            if (!type) {
                Fail("the component's type is not registered");
            }
            const ValueRef whole = Whole(*component, *type);
            if (job.fieldPath.empty()) {
                ReadFields(*job.node, whole);
            } else {
                ValueRef target = whole;
                std::string_view rest = job.fieldPath;
                while (!rest.empty()) {
                    const auto dot = rest.find('.');
                    const std::string name(rest.substr(0, dot));
                    field_ = field_.empty() ? name : field_ + "." + name;
                    target = FieldOf(target, name);
                    rest = dot == std::string_view::npos ? std::string_view() : rest.substr(dot + 1);
                }
                ReadValue(*job.node, target);
            }
        }
        jobs_.resize(first);
        scope_ = nullptr;
    }

    ValueRef FieldOf(const ValueRef& object, const std::string& name) const {
        if (object.Type()->Kind() != TypeKind::Class) {
            Fail("is not a struct, so it has no field " + Quoted(name));
        }
        const FieldInfo* field = object.Type()->FindField(name);
        if (!field) {
            Fail("unknown field");
        }
        if (field->IsConst()) {
            Fail("the field is const and cannot be set");
        }
        if (!IsSerializedField(*field)) {
            Fail("its type " + field->Type().QualifiedName() +
                 " cannot be read from a file (it is not described)");
        }
        return field->Ref(object);
    }

    void ReadFields(const Json& node, const ValueRef& object) {
        const std::string saved = field_;
        for (const auto& [name, value] : node.items()) {
            field_ = saved.empty() ? name : saved + "." + name;
            ReadValue(value, FieldOf(object, name));
        }
        field_ = saved;
    }

    [[noreturn]] void WrongKind(const Json& value, const char* expected) const {
        Fail(std::string("expected ") + expected + ", got " + JsonKindName(value));
    }

    template <class T>
    void StoreInteger(const Json& value, const ValueRef& target) const {
        bool fits = false;
        T result{};
        if (value.is_number_unsigned()) {
            const auto number = value.get<std::uint64_t>();
            fits = number <= static_cast<std::uint64_t>(std::numeric_limits<T>::max());
            result = static_cast<T>(number);
        } else if (value.is_number_integer()) {
            const auto number = value.get<std::int64_t>();
            if constexpr (std::is_signed_v<T>) {
                fits = number >= static_cast<std::int64_t>(std::numeric_limits<T>::min()) &&
                       number <= static_cast<std::int64_t>(std::numeric_limits<T>::max());
            } else {
                fits = number >= 0 && static_cast<std::uint64_t>(number) <=
                                          static_cast<std::uint64_t>(std::numeric_limits<T>::max());
            }
            result = static_cast<T>(number);
        } else {
            WrongKind(value, "an integer");
        }
        if (!fits) {
            Fail("the integer " + value.dump() + " is out of range for the field");
        }
        target.As<T>() = result;
    }

    void ReadPrimitive(const Json& value, const ValueRef& target) const {
        switch (target.Type()->Primitive()) {
            case PrimitiveKind::Bool:
                if (!value.is_boolean()) {
                    WrongKind(value, "true or false");
                }
                target.As<bool>() = value.get<bool>();
                return;
            case PrimitiveKind::Char:
                return StoreInteger<char>(value, target);
            case PrimitiveKind::Int8:
                return StoreInteger<std::int8_t>(value, target);
            case PrimitiveKind::UInt8:
                return StoreInteger<std::uint8_t>(value, target);
            case PrimitiveKind::Int16:
                return StoreInteger<std::int16_t>(value, target);
            case PrimitiveKind::UInt16:
                return StoreInteger<std::uint16_t>(value, target);
            case PrimitiveKind::Int32:
                return StoreInteger<std::int32_t>(value, target);
            case PrimitiveKind::UInt32:
                return StoreInteger<std::uint32_t>(value, target);
            case PrimitiveKind::Int64:
                return StoreInteger<std::int64_t>(value, target);
            case PrimitiveKind::UInt64:
                return StoreInteger<std::uint64_t>(value, target);
            case PrimitiveKind::Float: {
                if (!value.is_number()) {
                    WrongKind(value, "a number");
                }
                const double number = value.get<double>();
                if (std::abs(number) > static_cast<double>(std::numeric_limits<float>::max())) {
                    Fail("the number " + value.dump() + " is out of range for a float");
                }
                target.As<float>() = static_cast<float>(number);
                return;
            }
            case PrimitiveKind::Double:
                if (!value.is_number()) {
                    WrongKind(value, "a number");
                }
                target.As<double>() = value.get<double>();
                return;
            case PrimitiveKind::None:
                break;
        }
        Fail("unsupported primitive type " + target.Type()->QualifiedName());
    }

    void ReadClass(const Json& value, const ValueRef& target) {
        const TypeInfo& type = *target.Type();
        if (&type == &TypeOf<Quaternion>() && value.is_object() && value.contains("euler")) {
            if (value.size() != 1) {
                Fail("a rotation given as {\"euler\": [x, y, z]} takes nothing else");
            }
            Vector3 degrees;
            ReadValue(value["euler"], ValueRef(degrees));
            target.As<Quaternion>() = Quaternion::Euler(degrees);
            return;
        }
        if (value.is_array()) {
            if (!AllFieldsNumeric(type)) {
                Fail("a " + type.Name() + " is written as an object of its fields, not an array");
            }
            const auto fields = type.Fields();
            if (value.size() != fields.size()) {
                Fail("a " + type.Name() + " takes " + std::to_string(fields.size()) + " numbers, got " +
                     std::to_string(value.size()));
            }
            for (std::size_t i = 0; i < fields.size(); ++i) {
                ReadPrimitive(value[i], fields[i]->Ref(target));
            }
        } else if (value.is_object()) {
            ReadFields(value, target);
        } else {
            WrongKind(value, AllFieldsNumeric(type) ? "an array or an object" : "an object");
        }
        if (&type == &TypeOf<Quaternion>()) {
            const Quaternion& q = target.As<Quaternion>();
            if (q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w < 1e-12f) {
                Fail("a rotation of zero length");
            }
        }
    }

    void ReadKey(const std::string& text, const ValueRef& key) const {
        const TypeInfo& type = *key.Type();
        if (type.Kind() == TypeKind::String) {
            key.As<std::string>() = text;
        } else if (type.Kind() == TypeKind::Enum) {
            const auto number = type.Enum()->ParseName(text);
            if (!number) {
                Fail("unknown " + type.Name() + " name " + Quoted(text) + " as a map key");
            }
            type.Enum()->Assign(key, *number);
        } else if (type.IsIntegral()) {
            Json parsed;
            try {
                parsed = Json::parse(text);
            } catch (const Json::exception&) {
                Fail("map key " + Quoted(text) + " is not an integer");
            }
            ReadPrimitive(parsed, key);
        } else {
            Fail("a map with " + type.Name() + " keys is written as an array of [key, value] pairs");
        }
    }

    void ReadMap(const Json& value, const ValueRef& target) {
        const TypeInfo& keyType = *target.Type()->KeyType();
        const TypeInfo& valueType = *target.Type()->ValueType();
        target.Clear();
        auto insert = [&](Value& key, const Json& item) {
            Value element = valueType.Create();
            ReadValue(item, ValueRef(element));
            if (!target.InsertEntry(ValueRef(key), ValueRef(element))) {
                Fail("the map has a key twice");
            }
        };
        if (value.is_object()) {
            for (const auto& [text, item] : value.items()) {
                Value key = keyType.Create();
                ReadKey(text, ValueRef(key));
                insert(key, item);
            }
        } else if (value.is_array()) {
            for (const Json& pair : value) {
                if (!pair.is_array() || pair.size() != 2) {
                    Fail("a map entry in an array must be a [key, value] pair");
                }
                Value key = keyType.Create();
                ReadValue(pair[0], ValueRef(key));
                insert(key, pair[1]);
            }
        } else {
            WrongKind(value, "an object or an array of [key, value] pairs");
        }
    }

    void ReadObjectReference(const Json& value, const ValueRef& target) {
        const TypeInfo& wanted = *target.Type()->ElementType();
        if (value.is_null()) {
            target.SetReferencedObject(nullptr);
            return;
        }
        if (!value.is_object() || value.size() != 1 || !(value.contains("ref") || value.contains("asset"))) {
            Fail("an object reference is null, {\"ref\": \"path\"} or {\"asset\": \"path\"}");
        }
        Object* object = nullptr;
        if (value.contains("ref")) {
            if (!scope_) {
                Fail("a reference outside any file");
            }
            object = ResolveReference(ReadString(value["ref"], "\"ref\""), *scope_, wanted);
        } else {
            const std::string path = ReadString(value["asset"], "\"asset\"");
            std::string why;
            object = sources_.asset ? sources_.asset(path, wanted, why) : nullptr;
            if (!object) {
                Fail("unknown asset " + Quoted(path) + (why.empty() ? std::string() : ": " + why));
            }
        }
        try {
            target.SetReferencedObject(object);
        } catch (const std::exception& error) {
            Fail("the reference " + value.dump() + " does not fit the field: " + error.what());
        }
    }

    void ReadValue(const Json& value, const ValueRef& target) {
        const TypeInfo& type = *target.Type();
        switch (type.Kind()) {
            case TypeKind::Primitive:
                return ReadPrimitive(value, target);
            case TypeKind::String:
                if (!value.is_string()) {
                    WrongKind(value, "a string");
                }
                target.As<std::string>() = value.get<std::string>();
                return;
            case TypeKind::Enum: {
                if (!value.is_string()) {
                    WrongKind(value, ("the name of a " + type.Name()).c_str());
                }
                const auto number = type.Enum()->ParseName(value.get_ref<const std::string&>());
                if (!number) {
                    Fail("unknown " + type.Name() + " name " + value.dump());
                }
                type.Enum()->Assign(target, *number);
                return;
            }
            case TypeKind::Class:
                return ReadClass(value, target);
            case TypeKind::Vector: {
                if (!value.is_array()) {
                    WrongKind(value, "an array");
                }
                target.Clear();
                target.Resize(value.size());
                const bool bits = type.ElementType()->Primitive() == PrimitiveKind::Bool;
                for (std::size_t i = 0; i < value.size(); ++i) {
                    if (bits) {
                        Value element = type.ElementType()->Create();
                        ReadValue(value[i], ValueRef(element));
                        target.SetElement(i, ValueRef(element));
                    } else {
                        ReadValue(value[i], target.Element(i));
                    }
                }
                return;
            }
            case TypeKind::Array: {
                if (!value.is_array()) {
                    WrongKind(value, "an array");
                }
                if (value.size() != type.ArrayLength()) {
                    Fail("expected exactly " + std::to_string(type.ArrayLength()) + " elements, got " +
                         std::to_string(value.size()));
                }
                for (std::size_t i = 0; i < value.size(); ++i) {
                    ReadValue(value[i], target.Element(i));
                }
                return;
            }
            case TypeKind::Map:
                return ReadMap(value, target);
            case TypeKind::Optional:
                if (value.is_null()) {
                    target.Clear();
                } else {
                    ReadValue(value, target.EmplaceDefault());
                }
                return;
            case TypeKind::Pointer: {
                if (value.is_null()) {
                    target.Clear();
                    return;
                }
                if (!type.ElementType()->CanCreate()) {
                    Fail("a " + type.ElementType()->Name() + " cannot be created from a file");
                }
                Value pointee = type.ElementType()->Create();
                ReadValue(value, ValueRef(pointee));
                target.SetOwned(std::move(pointee));
                return;
            }
            case TypeKind::ObjectRef:
                return ReadObjectReference(value, target);
            case TypeKind::Opaque:
                break;
        }
        Fail("its type " + type.QualifiedName() + " cannot be read from a file (it is not described)");
    }

    SceneFileSources& sources_;
    Runtime& runtime_;
    Scene& scene_;

    std::vector<Ref<SceneObject>> builtRoots_;
    std::vector<bool> rootActive_;
    std::vector<std::unique_ptr<Scope>> scopes_;
    std::vector<Job> jobs_;
    std::vector<std::shared_ptr<const SceneFileDocument>> documents_;
    std::vector<std::string> prefabStack_;

    // Where the read is, for the error line.
    std::string file_;
    std::string objectPath_;
    std::string component_;
    std::string field_;
    const Scope* scope_ = nullptr;
};

SceneFileReader::SceneFileReader(SceneFileSources sources) : sources_(std::move(sources)) {}

SceneFileReader::~SceneFileReader() = default;

SceneObject* SceneFileReader::ReadPrefab(const SceneFileDocument& file, Scene& scene,
                                         std::string_view prefabPath) {
    error_.clear();
    Runtime* runtime = Runtime::Current();
    if (!runtime) {
        error_ = file.fileName() + ": reading a prefab needs a running engine";
        return nullptr;
    }
    Build build(sources_, *runtime, scene);
    try {
        return build.ReadPrefab(file, prefabPath);
    } catch (const ReadFailure& failure) {
        error_ = SceneFileDocument::OneLine(failure.message);
    } catch (const std::exception& failure) {
        error_ = SceneFileDocument::OneLine(file.fileName() + ": " + failure.what());
    }
    build.DestroyBuilt();
    return nullptr;
}

bool SceneFileReader::ReadScene(const SceneFileDocument& file, Scene& scene) {
    error_.clear();
    Runtime* runtime = Runtime::Current();
    if (!runtime) {
        error_ = file.fileName() + ": reading a scene needs a running engine";
        return false;
    }
    Build build(sources_, *runtime, scene);
    try {
        build.ReadScene(file);
        return true;
    } catch (const ReadFailure& failure) {
        error_ = SceneFileDocument::OneLine(failure.message);
    } catch (const std::exception& failure) {
        error_ = SceneFileDocument::OneLine(file.fileName() + ": " + failure.what());
    }
    build.DestroyBuilt();
    return false;
}

SceneObject* SceneFileReader::ReadPrefabText(std::string_view text, std::string fileName, Scene& scene,
                                             std::string_view prefabPath) {
    const auto document = SceneFileDocument::Parse(text, std::move(fileName), error_);
    return document ? ReadPrefab(*document, scene, prefabPath) : nullptr;
}

bool SceneFileReader::ReadSceneText(std::string_view text, std::string fileName, Scene& scene) {
    const auto document = SceneFileDocument::Parse(text, std::move(fileName), error_);
    return document && ReadScene(*document, scene);
}

}  // namespace Engine
