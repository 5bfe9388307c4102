/*
 * Turns a parsed scene or prefab document into live objects in a scene. A public call makes one
 * Build, which works in two phases: it first walks the JSON tree, making objects and attaching
 * components while queuing each "fields" block as a job, then runs the jobs and switches the roots
 * on. References are resolved in the second phase, when the objects they name exist. The place
 * being read (file, object path, component, field) is shared state that error and omission lines
 * are made from, so each step sets it before it can fail. Failures travel as exceptions up to the
 * public calls, which destroy what was built.
 */
#include "platform/scenefile/SceneFileReader.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "platform/scenefile/SceneFileReaderBuild.h"
#include "platform/scenefile/SceneFileTransforms.h"

namespace Engine {

namespace {

// `typeid` on a reference to a polymorphic object gives its most derived class, so this finds the
// real type behind a Component. The result is null when that class is not registered, and callers
// have to check for it.
const TypeInfo* DynamicType(const Component& component) {
    return TypeRegistry::Find(std::type_index(typeid(component)));
}

// `dynamic_cast<void*>` gives the address of the complete object, which can differ from the
// Component address when a class has several bases. `type` must therefore be the component's
// dynamic type, as DynamicType returns it, or the address and the description would not match.
ValueRef Whole(Component& component, const TypeInfo& type) {
    return ValueRef(dynamic_cast<void*>(&component), type);
}

}  // namespace

// The callback given to `values_` captures `this`, so a Build has to stay at one address while
// values are read. Object references come back here because resolving them needs the current scope
// and the sources, which belong to the Build.
SceneFileReader::Build::Build(SceneFileSources& sources, Runtime& runtime, Scene& scene,
                              std::vector<std::string>& omissions)
    : sources_(sources),
      runtime_(runtime),
      scene_(scene),
      omissions_(omissions),
      values_(field_,
              [this](const Json& value, const ValueRef& target) { ReadObjectReference(value, target); }) {}

SceneObject* SceneFileReader::Build::ReadPrefab(const SceneFileDocument& file, std::string_view prefabPath) {
    if (file.kind() != SceneFileDocument::Kind::Prefab) {
        // Thrown directly rather than through Fail, because `file_` is not set yet and Where()
        // would name no file.
        throw Failure{file.fileName() + ": is a scene file, not a prefab"};
    }
    file_ = file.fileName();
    // The file's own key goes on the stack before anything is built, so that an instance inside it
    // can be compared with it. With an empty path there is no key to push.
    if (!prefabPath.empty()) {
        prefabStack_.push_back(PrefabKey(prefabPath));
    }
    Scope& scope = NewScope();
    SceneObject* root = BuildObject(file.json().root.at("root"), nullptr, scope, "", 0);
    if (!root) {
        // The root is an instance of a prefab whose own root was left out: nothing to build.
        objectPath_.clear();
        component_.clear();
        field_.clear();
        // The newest omission is quoted because the caller clears the omissions when a read fails;
        // without it the reason for the missing root would be lost.
        Fail("the root is left out, so there is nothing to build (" +
             (omissions_.empty() ? std::string("no reason given") : omissions_.back()) + ")");
    }
    // Must be set before Finish: the queued jobs hold a pointer to this scope and start their
    // paths at its root.
    scope.root = root;
    Finish();
    return root;
}

void SceneFileReader::Build::ReadScene(const SceneFileDocument& file) {
    if (file.kind() != SceneFileDocument::Kind::Scene) {
        throw Failure{file.fileName() + ": is a prefab file, not a scene"};
    }
    file_ = file.fileName();
    Scope& scope = NewScope();
    scope.isScene = true;
    for (const Json& node : file.json().root.at("roots")) {
        // The name is read leniently here because it only serves as the path for messages. A node
        // of the wrong shape yields an empty name, and BuildObject then reports the actual
        // mistake.
        const std::string name = node.is_object() && node.contains("name") && node["name"].is_string()
                                     ? node["name"].get<std::string>()
                                     : std::string();
        // A null root is an instance that was left out. The others keep file order, which decides
        // which root a reference means when two share a name.
        if (SceneObject* root = BuildObject(node, nullptr, scope, name, 0)) {
            scope.roots.push_back(root);
        }
    }
    Finish();
}

// Only objects made without a parent by this Build are listed, so whatever else the scene holds is
// not touched. A root that is already gone reads as null through its Ref and is skipped.
void SceneFileReader::Build::DestroyBuilt() {
    for (const Ref<SceneObject>& root : builtRoots_) {
        if (SceneObject* object = root.get()) {
            runtime_.DestroyImmediate(object);
        }
    }
    builtRoots_.clear();
}

// Each scope is allocated on its own, so its address survives growth of `scopes_`; jobs and the
// callers keep pointers and references to it.
SceneFileReader::Build::Scope& SceneFileReader::Build::NewScope() {
    scopes_.push_back(std::make_unique<Scope>());
    return *scopes_.back();
}

// Puts the current place in words, skipping the parts that are empty. With path "Panel/Title",
// component "Engine::Text" and no field, the line names the file, the object and the component and
// stops there.
std::string SceneFileReader::Build::Where() const {
    std::string line = file_;
    line += objectPath_.empty() ? std::string(": the root object") : ": object " + Quoted(objectPath_);
    if (!component_.empty()) {
        line += ", component " + component_;
    }
    if (!field_.empty()) {
        line += ", field " + Quoted(field_);
    }
    return line;
}

// Does not return: callers use the value they have just checked straight after the call, without
// an else branch. The place members must already describe the faulty item.
void SceneFileReader::Build::Fail(const std::string& message) const {
    throw Failure{Where() + ": " + message};
}

// Records a gap and lets the read go on, unlike Fail. Call it while the place members still point
// at the gap, since the line is composed at once.
void SceneFileReader::Build::LeaveOut(const std::string& message) {
    omissions_.push_back(SceneFileDocument::OneLine(Where() + ": " + message));
}

// `node` must already be known to be a JSON object; for an array, items() would hand out the
// indices as keys. `withTransformSections` additionally admits the keys that SceneFileTransforms
// knows, so a new section needs no change to the lists here.
void SceneFileReader::Build::CheckKeys(const Json& node, std::initializer_list<std::string_view> allowed,
                                       const char* what, bool withTransformSections) const {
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

// An empty parent adds no slash: "" and "Body" give "Body", then "Body" and "Shadow" give
// "Body/Shadow". The name of a prefab's root is thus not part of its paths, while a scene root's
// name is, because ReadScene starts with it.
std::string SceneFileReader::Build::ChildPath(const std::string& parent, const std::string& name) {
    return parent.empty() ? name : parent + "/" + name;
}

// Checking the kind first yields a message with the object's place; the JSON library's own
// exception would not carry one.
std::string SceneFileReader::Build::ReadString(const Json& value, const char* what) const {
    if (!value.is_string()) {
        Fail(std::string(what) + " must be a string, not " + KindName(value));
    }
    return value.get<std::string>();
}

// Builds one object and, through AddChildren, everything below it. Component fields are only
// queued, so they are still unset on return. A plain object gives a non-null result; only an
// instance can give null, when it was left out. The root has depth 0, so a depth equal to
// kMaximumDepth is still accepted, and the limit keeps a deeply nested file from exhausting the
// stack.
SceneObject* SceneFileReader::Build::BuildObject(const Json& node, Transform* parent, Scope& scope,
                                                 const std::string& path, int depth) {
    objectPath_ = path;
    component_.clear();
    field_.clear();
    if (depth > kMaximumDepth) {
        Fail("objects are nested deeper than " + std::to_string(kMaximumDepth) + " levels");
    }
    if (!node.is_object()) {
        Fail(std::string("an object must be a JSON object, not ") + KindName(node));
    }
    // Instances branch off before the key check, because they accept keys such as "overrides" that
    // a plain object does not.
    if (node.contains("prefab")) {
        return BuildInstance(node, parent, scope, path, depth);
    }
    CheckKeys(node, {"name", "active", "layer", "tag", "transform", "components", "children"}, "an object",
              true);
    SceneObject* object =
        MakeObject(node.contains("name") ? ReadString(node["name"], "\"name\"") : "", parent);
    // Comes before the children: a transform section can give the object a different Transform,
    // and children must be attached to the final one.
    ApplyObjectSettings(node, *object);
    if (const auto components = node.find("components"); components != node.end()) {
        AddComponents(*components, *object, scope);
    }
    if (const auto children = node.find("children"); children != node.end()) {
        AddChildren(*children, *object, scope, path, depth);
    }
    return object;
}

SceneObject* SceneFileReader::Build::MakeObject(std::string name, Transform* parent) {
    SceneObject* object = runtime_.CreateObject(std::move(name), parent, &scene_);
    if (!parent) {
        // Roots stay inactive until the whole read is done, so that even in a loaded scene
        // nothing wakes before its fields and references are set.
        builtRoots_.emplace_back(object);
        // Entry i belongs to `builtRoots_[i]`, so the two lists grow together. True is what a root
        // gets when the file does not mention "active".
        rootActive_.push_back(true);
        runtime_.SetActive(*object, false);
    }
    return object;
}

// For a root the flag is only noted, and Finish applies it; switching it on here would wake the
// tree before its fields are set. Other objects take the flag at once, which is harmless while the
// root above them is inactive.
void SceneFileReader::Build::SetActiveFlag(SceneObject& object, bool active) {
    for (std::size_t i = 0; i < builtRoots_.size(); ++i) {
        if (builtRoots_[i].get() == &object) {
            rootActive_[i] = active;
            return;
        }
    }
    runtime_.SetActive(object, active);
}

// A key that is absent leaves the object as it is, so the same code can set up a new object or
// change selected settings of an existing one. With `withName` false a "name" key is passed over
// without an error.
void SceneFileReader::Build::ApplyObjectSettings(const Json& node, SceneObject& object, bool withName) {
    if (withName) {
        if (const auto name = node.find("name"); name != node.end()) {
            object.SetName(ReadString(*name, "\"name\""));
        }
    }
    if (const auto active = node.find("active"); active != node.end()) {
        if (!active->is_boolean()) {
            Fail(std::string("\"active\" must be true or false, not ") + KindName(*active));
        }
        SetActiveFlag(object, active->get<bool>());
    }
    if (const auto layer = node.find("layer"); layer != node.end()) {
        // The range is tested on 64 bits before narrowing to int: 4294967299 would otherwise
        // shrink to 3 and pass. The integer test comes first because get() would quietly cut 2.5
        // down to 2.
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
    // Sections apply in the order of this table, whatever the order of keys in the file.
    for (const auto& section : SceneFileTransforms::All()) {
        if (const auto part = node.find(section->key); part != node.end()) {
            ReadTransformSection(*part, *section, object);
        }
    }
}

void SceneFileReader::Build::ReadTransformSection(const Json& node, const SceneFileTransformSection& section,
                                                  SceneObject& object) {
    const std::string quotedKey = "\"" + section.key + "\"";
    if (!node.is_object()) {
        Fail(quotedKey + " must be an object, not " + KindName(node));
    }
    // Keys are checked before the object is touched, since the loop over the parts below looks up
    // known names and would pass over a misspelt one.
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
    // A transform that already is of the section's type, or derives from it, is kept with its
    // values; only the parts given then change. Otherwise a new one is added, and it must end up
    // as the object's transform, or the setters below would write to a component that does not
    // place the object.
    if (!current || !current->IsSameOrDerivedFrom(*section.transformType)) {
        transform =
            dynamic_cast<Transform*>(object.AddComponent(section.transformType->CreateUnique<Component>()));
        if (!transform || transform != object.transform()) {
            Fail("the object cannot take a " + section.transformType->Name());
        }
    }
    const std::string savedField = field_;
    // Iterating over the section's parts rather than the file's keys fixes the order of the
    // setters, which matters when parts affect the same underlying values.
    for (const auto& part : section.parts) {
        if (const auto value = node.find(part.name); value != node.end()) {
            field_ = section.key + "." + part.name;
            // The value is read into a temporary of the part's own type and handed over whole, so
            // a value that fails to read does not reach the setter.
            Value read = part.type->Create();
            ReadValue(*value, ValueRef(read));
            part.set(*transform, ValueRef(read));
        }
    }
    field_ = savedField;
}

void SceneFileReader::Build::ReadTransform(const Json& node, Transform& transform) {
    if (!node.is_object()) {
        Fail(std::string("\"transform\" must be an object, not ") + KindName(node));
    }
    CheckKeys(node, {"position", "rotation", "euler", "scale"}, "\"transform\"");
    // Both keys set the same local rotation, so one would silently overwrite the other.
    if (node.contains("rotation") && node.contains("euler")) {
        Fail("\"transform\" gives both \"rotation\" and \"euler\"");
    }
    // `field_` names each part while it is read and is put back at the end, so that later messages
    // do not blame the transform. After a failure it is left as it is, which no longer matters
    // because the whole read stops.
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

// Attaches the components in file order, which also decides which of two matching components a
// reference finds. Creating and enabling happen here; setting the fields waits for RunJobs.
void SceneFileReader::Build::AddComponents(const Json& list, SceneObject& object, Scope& scope) {
    if (!list.is_array()) {
        Fail(std::string("\"components\" must be an array, not ") + KindName(list));
    }
    for (const Json& node : list) {
        // Cleared for each entry, so that an error found before "type" is known does not name the
        // previous component.
        component_.clear();
        if (!node.is_object()) {
            Fail(std::string("a component must be a JSON object, not ") + KindName(node));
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
        // An exception from creating the component is rethrown as a Failure, which adds the file,
        // object and component to its text.
        try {
            made = type->CreateUnique<Component>();
        } catch (const std::exception& error) {
            Fail(std::string("cannot be created: ") + error.what());
        }
        Component* component = object.AddComponent(std::move(made));
        if (const auto enabled = node.find("enabled"); enabled != node.end()) {
            if (!enabled->is_boolean()) {
                Fail(std::string("\"enabled\" must be true or false, not ") + KindName(*enabled));
            }
            auto* behaviour = dynamic_cast<Behaviour*>(component);
            // "enabled": true is accepted on a component that is not a Behaviour, since it asks
            // for nothing; false is refused because it could not be carried out.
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
                Fail(std::string("\"fields\" must be an object, not ") + KindName(*fields));
            }
            // The fields may refer to objects that come later in the file, so they are queued. The
            // job points into the JSON tree, which means the document must outlive the run. File
            // and path are copied because both will have moved on by then, and the empty field
            // path marks a whole "fields" object.
            jobs_.push_back(Job{
                Ref<Component>(component), &*fields, {}, &scope, file_, objectPath_, type->QualifiedName()});
        }
    }
    component_.clear();
}

void SceneFileReader::Build::AddChildren(const Json& list, SceneObject& object, Scope& scope,
                                         const std::string& path, int depth) {
    if (!list.is_array()) {
        Fail(std::string("\"children\" must be an array, not ") + KindName(list));
    }
    for (const Json& child : list) {
        std::string name;
        if (child.is_object() && child.contains("name") && child["name"].is_string()) {
            name = child["name"].get<std::string>();
        }
        // The result is not needed: the child hangs on its parent already, and null only means an
        // instance was left out.
        BuildObject(child, object.transform(), scope, ChildPath(path, name), depth + 1);
    }
    // The children have overwritten the path; later messages about this object need its own again.
    objectPath_ = path;
}

// Follows the path one name at a time, taking the first living child that matches. An empty path
// gives `from` itself. On a miss it returns the last object reached and the name not found there:
// "Body/Shadow" with no Shadow gives Body and "Shadow". That name is a view into the caller's
// path, so the path must outlive the result.
SceneFileReader::Build::PathWalk SceneFileReader::Build::WalkPath(SceneObject& from, std::string_view path) {
    SceneObject* object = &from;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        SceneObject* next = nullptr;
        for (int i = 0; i < object->childCount() && !next; ++i) {
            SceneObject* child = object->GetChild(i);
            if (child && child->IsAlive() && child->name() == name) {
                next = child;
            }
        }
        if (!next) {
            return {nullptr, object, name};
        }
        object = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return {object, object, {}};
}

// A gap recorded without a name matches any name under its parent, because the instance's real
// name is unknown. A null parent stands for the top level of a scene.
bool SceneFileReader::Build::IsLeftOut(const Transform* parent, std::string_view name) const {
    return std::any_of(leftOut_.begin(), leftOut_.end(), [&](const LeftOut& gap) {
        return gap.parent == parent && (gap.name.empty() || gap.name == name);
    });
}

// Only the step where the walk stopped is compared with the gaps, so a wrong name elsewhere in the
// tree still counts as a broken reference.
bool SceneFileReader::Build::LeadsIntoLeftOut(SceneObject& from, std::string_view path) const {
    const PathWalk walk = WalkPath(from, path);
    return !walk.found && IsLeftOut(walk.last->transform(), walk.missing);
}

// Component itself would match anything on the object, so it is settled up front as the transform.
// For other types the first component whose registered type is `type` or derives from it wins;
// components of unregistered classes are passed over.
Component* SceneFileReader::Build::FindComponent(const SceneObject& object, const TypeInfo& type) {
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

Object* SceneFileReader::Build::ResolveReference(const std::string& reference, const Scope& scope,
                                                 const TypeInfo& wanted) const {
    const auto slash = reference.rfind('/');
    // The colon is searched for only after the last slash, and the first one found splits the
    // text. "Panel/Title:Engine::Text" has its last slash at 5 and the colon at 11, giving
    // "Panel/Title" and "Engine::Text"; the "::" stays in the type, and a colon in an earlier name
    // stays in the path.
    const auto colon = reference.find(':', slash == std::string::npos ? 0 : slash + 1);
    const std::string path = reference.substr(0, colon);
    const std::string typeName = colon == std::string::npos ? "" : reference.substr(colon + 1);

    SceneObject* object = nullptr;
    bool leftOut = false;
    // A scene has no single root, so the first name picks one and the rest is walked below it:
    // "Panel/Title" looks for "Title" under "Panel", and plain "Panel" means the root itself.
    if (scope.isScene) {
        const auto first = path.find('/');
        const std::string rootName = path.substr(0, first);
        const std::string_view below =
            first == std::string::npos ? "" : std::string_view(path).substr(first + 1);
        const auto root = std::find_if(scope.roots.begin(), scope.roots.end(),
                                       [&](const SceneObject* r) { return r->name() == rootName; });
        if (root != scope.roots.end()) {
            object = FindPath(**root, below);
            leftOut = !object && LeadsIntoLeftOut(**root, below);
        } else {
            leftOut = IsLeftOut(nullptr, rootName);
        }
    } else if (scope.root) {
        object = FindPath(*scope.root, path);
        leftOut = !object && LeadsIntoLeftOut(*scope.root, path);
    }
    if (!object) {
        if (leftOut) {
            // The part it names was left out, which is already reported; the field stays empty.
            return nullptr;
        }
        Fail("broken reference " + Quoted(reference) + ": no object at that path");
    }
    // A type written in the reference takes precedence over the field's own type. Whether the
    // component found fits the field is decided later, when ReadObjectReference assigns it.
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
            Fail("broken reference " + Quoted(reference) + ": the object has no " + wanted.QualifiedName());
        }
        return component;
    }
    return object;
}

// Called by `values_` for a field that holds an object reference, so the target's type must have
// an element type; it tells what kind of object is wanted.
void SceneFileReader::Build::ReadObjectReference(const Json& value, const ValueRef& target) {
    const TypeInfo& wanted = *target.Type()->ElementType();
    if (value.is_null()) {
        target.SetReferencedObject(nullptr);
        return;
    }
    // Requiring exactly one key refuses extra keys and also a value that gives both "ref" and
    // "asset".
    if (!value.is_object() || value.size() != 1 || !(value.contains("ref") || value.contains("asset"))) {
        Fail("an object reference is null, {\"ref\": \"path\"} or {\"asset\": \"path\"}");
    }
    Object* object = nullptr;
    if (value.contains("ref")) {
        // RunJobs sets the scope and clears it when it is done, so a reference met outside a job
        // has no root to start from.
        if (!scope_) {
            Fail("a reference outside any file");
        }
        object = ResolveReference(ReadString(value["ref"], "\"ref\""), *scope_, wanted);
    } else {
        const std::string path = ReadString(value["asset"], "\"asset\"");
        SceneFileLookupError why;
        object = sources_.asset ? sources_.asset(path, wanted, why) : nullptr;
        // A null asset has two meanings. Unless the source marks it as unavailable, the name
        // itself is wrong and the read fails; if it is marked, the read goes on with a placeholder
        // or, failing that, null, which the assignment below stores as an empty field.
        if (!object && !why.unavailable) {
            Fail("unknown asset " + Quoted(path) + (why.reason.empty() ? std::string() : ": " + why.reason));
        }
        if (!object) {
            object = sources_.placeholder ? sources_.placeholder(wanted) : nullptr;
            LeaveOut("asset " + Quoted(path) + " is unavailable: " + why.reason +
                     (object ? "; the " + object->name() + " stands in" : "; the field is left empty"));
        }
    }
    // The assignment throws when the object's type does not suit the field; the catch adds the
    // place and the reference as written.
    try {
        target.SetReferencedObject(object);
    } catch (const std::exception& error) {
        Fail("the reference " + value.dump() + " does not fit the field: " + error.what());
    }
}

// Runs the jobs still queued before any root is switched on. If one of them throws, the roots are
// still inactive and DestroyBuilt can remove them.
void SceneFileReader::Build::Finish() {
    RunJobs(0);
    // Everything is in place: the roots take their own active flags.
    for (std::size_t i = 0; i < builtRoots_.size(); ++i) {
        if (SceneObject* root = builtRoots_[i].get(); root && rootActive_[i]) {
            runtime_.SetActive(*root, true);
        }
    }
}

// Runs the jobs from index `first` on and then drops them, so a caller that noted the queue's size
// can run just what was added since: with 5 waiting and `first` 5, the older five stay queued.
// `job` refers into `jobs_`, so nothing called in the loop may add to that list.
void SceneFileReader::Build::RunJobs(std::size_t first) {
    for (std::size_t index = first; index < jobs_.size(); ++index) {
        const Job& job = jobs_[index];
        file_ = job.file;
        objectPath_ = job.objectPath;
        component_ = job.componentName;
        field_.clear();
        scope_ = job.scope;
        Component* component = job.component.get();
        // The job holds a Ref rather than a plain pointer, so a component destroyed since it was
        // queued shows up as null here.
        if (!component) {
            Fail("the component was destroyed while the file was read");
        }
        const TypeInfo* type = DynamicType(*component);
        if (!type) {
            Fail("the component's type is not registered");
        }
        const ValueRef whole = Whole(*component, *type);
        ReadValues([&] {
            if (job.fieldPath.empty()) {
                values_.ReadFields(*job.node, whole);
                return;
            }
            ValueRef target = whole;
            std::string_view rest = job.fieldPath;
            // Steps into nested structs one name at a time. For "Setting.Stage" the target becomes
            // Setting, then its Stage, while `field_` grows from "Setting" to "Setting.Stage", so
            // an error names the step that failed.
            while (!rest.empty()) {
                const auto dot = rest.find('.');
                const std::string name(rest.substr(0, dot));
                field_ = field_.empty() ? name : field_ + "." + name;
                target = values_.FieldOf(target, name);
                rest = dot == std::string_view::npos ? std::string_view() : rest.substr(dot + 1);
            }
            values_.Read(*job.node, target);
        });
    }
    jobs_.resize(first);
    scope_ = nullptr;
}

SceneFileReader::SceneFileReader(SceneFileSources sources) : sources_(std::move(sources)) {}

SceneFileReader::~SceneFileReader() = default;

SceneObject* SceneFileReader::ReadPrefab(const SceneFileDocument& file, Scene& scene,
                                         std::string_view prefabPath) {
    error_.clear();
    omissions_.clear();
    Runtime* runtime = Runtime::Current();
    if (!runtime) {
        error_ = file.fileName() + ": reading a prefab needs a running engine";
        return nullptr;
    }
    // A fresh Build for each read keeps paths, scopes and jobs from leaking into the next one. It
    // writes omissions straight into this reader's list, which is why a failed read has to clear
    // them below.
    Build build(sources_, *runtime, scene, omissions_);
    try {
        return build.ReadPrefab(file, prefabPath);
    } catch (const Build::Failure& failure) {
        error_ = SceneFileDocument::OneLine(failure.message);
    } catch (const std::exception& failure) {
        // Exceptions other than Failure know nothing of the place in the file, so the file name is
        // added here. OneLine is applied because the text may quote strings from the file.
        error_ = SceneFileDocument::OneLine(file.fileName() + ": " + failure.what());
    }
    build.DestroyBuilt();
    omissions_.clear();
    return nullptr;
}

// Fails in the same way as ReadPrefab. Objects that were in the scene before the call stay, since
// only the roots made by this Build are destroyed.
bool SceneFileReader::ReadScene(const SceneFileDocument& file, Scene& scene) {
    error_.clear();
    omissions_.clear();
    Runtime* runtime = Runtime::Current();
    if (!runtime) {
        error_ = file.fileName() + ": reading a scene needs a running engine";
        return false;
    }
    Build build(sources_, *runtime, scene, omissions_);
    try {
        build.ReadScene(file);
        return true;
    } catch (const Build::Failure& failure) {
        error_ = SceneFileDocument::OneLine(failure.message);
    } catch (const std::exception& failure) {
        error_ = SceneFileDocument::OneLine(file.fileName() + ": " + failure.what());
    }
    build.DestroyBuilt();
    omissions_.clear();
    return false;
}

SceneObject* SceneFileReader::ReadPrefabText(std::string_view text, std::string fileName, Scene& scene,
                                             std::string_view prefabPath) {
    // Cleared here as well because a parse error returns before ReadPrefab would do it, and old
    // omissions would then remain beside the new error.
    omissions_.clear();
    const auto document = SceneFileDocument::Parse(text, std::move(fileName), error_);
    // `document` keeps the JSON tree alive until ReadPrefab returns, as the queued jobs point into
    // it.
    return document ? ReadPrefab(*document, scene, prefabPath) : nullptr;
}

bool SceneFileReader::ReadSceneText(std::string_view text, std::string fileName, Scene& scene) {
    omissions_.clear();
    const auto document = SceneFileDocument::Parse(text, std::move(fileName), error_);
    // After a parse error the second operand is not evaluated, so the reason Parse wrote to
    // `error_` is not cleared by ReadScene.
    return document && ReadScene(*document, scene);
}

}  // namespace Engine
