/*
 * Turns live object trees into prefab or scene JSON text by walking objects, components and
 * reflected fields recursively. Each write makes two passes over the tree: the first records the
 * path by which every reachable object and component can be referenced, the second emits the nodes
 * and looks references up in that table. Values are dispatched on their reflected kind, and nested
 * structs, containers and pointees come back through the same dispatch. Whatever cannot be written
 * faithfully becomes a warning naming the object, component and field, and the write goes on.
 */
#include "platform/scenefile/SceneFileWriter.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/math/Color.h"
#include "platform/math/Color32.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/math/Vector4.h"
#include "platform/reflect/ObjectReferences.h"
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

/// The shortest decimal that reads back as the same float, so files say 0.1 rather than
/// 0.10000000149011612 and still round-trip exactly.
double ShortestDouble(float value) {
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    double result = 0.0;
    std::from_chars(text, written.ptr, result);
    return result;
}

// Types are compared by address, so this is an exact match against the listed types. Other structs
// made only of numbers are written as objects of named fields, which the format also accepts.
bool IsMathsValue(const TypeInfo& type) {
    return &type == &TypeOf<Vector2>() || &type == &TypeOf<Vector3>() || &type == &TypeOf<Vector4>() ||
           &type == &TypeOf<Quaternion>() || &type == &TypeOf<Color>() || &type == &TypeOf<Color32>() ||
           &type == &TypeOf<Rect>();
}

Json Vector(const Vector3& v) {
    return Json::array({ShortestDouble(v.x), ShortestDouble(v.y), ShortestDouble(v.z)});
}

}  // namespace

// The state of one write. Index() must have covered the whole tree, for a scene every root, before
// the first Object() call, because a field may refer to an object that comes later in the file.
class SceneFileWriter::Writing {
public:
    Writing(const SceneFileSources& sources, std::vector<std::string>& warnings)
        : sources_(sources), warnings_(warnings) {}

    /// Records the reference path of every object and component of the tree under `object`;
    /// `path` is how a reference names `object` itself.
    void Index(const SceneObject& object, const std::string& path) {
        paths_.emplace(&object, path);
        // Types already seen on this object. With two components of one type, only the first gets
        // a path; a reference to the second finds none and falls through to the asset lookup or
        // the warning in Reference().
        std::unordered_set<const TypeInfo*> seen;
        for (Component* component : object.GetAllComponents()) {
            const TypeInfo* type = TypeRegistry::Find(std::type_index(typeid(*component)));
            // Only the first component of a type can be named by a path.
            if (type && seen.insert(type).second) {
                // On a prefab root the path is empty, so its component is named
                // ":Engine::Rigidbody"; on a child it is "Body:Engine::Rigidbody". The transform
                // is indexed here as well, though it is not written among the components.
                paths_.emplace(component, path + ":" + type->QualifiedName());
            }
        }
        std::unordered_set<std::string> names;
        for (int i = 0; i < object.childCount(); ++i) {
            const SceneObject* child = object.GetChild(i);
            // Paths find the first child of a name, so later namesakes cannot be referenced.
            if (child && child->IsAlive() && names.insert(child->name()).second) {
                // The root's empty path adds no leading slash: its child is "Body" and the
                // grandchild "Body/Shadow". A skipped namesake takes its whole subtree with it, as
                // nothing below it could be reached by path either.
                Index(*child, path.empty() ? child->name() : path + "/" + child->name());
            }
        }
    }

    // Writes the node of one object and, by recursion, of its children. `path` serves warnings
    // only and may be shared by namesakes; references use the paths from Index().
    Json Object(const SceneObject& object, const std::string& path) {
        path_ = path;
        Json node = Json::object();
        node["name"] = object.name();
        node["active"] = object.activeSelf();
        node["layer"] = object.layer();
        node["tag"] = object.tag();
        const Transform& transform = *object.transform();
        const Quaternion& rotation = transform.localRotation();
        node["transform"] =
            Json{{"position", Vector(transform.localPosition())},
                 {"rotation", Json::array({ShortestDouble(rotation.x), ShortestDouble(rotation.y),
                                           ShortestDouble(rotation.z), ShortestDouble(rotation.w)})},
                 {"scale", Vector(transform.localScale())}};
        // Looks up the dynamic type of the transform, so a specialised one is recognised through
        // the base reference. A type derived from a section's type gets that section too.
        if (const TypeInfo* type = TypeRegistry::Find(std::type_index(typeid(transform)))) {
            for (const auto& section : SceneFileTransforms::All()) {
                if (type->IsSameOrDerivedFrom(*section->transformType)) {
                    // In the section's order, which is the order the reader applies them in.
                    Json parts = Json::object();
                    for (const auto& part : section->parts) {
                        if (part.get) {
                            const Engine::Value value = part.get(transform);
                            parts[part.name] = Value(ValueRef(value));
                        }
                    }
                    // Written even when no part has a getter, because the key alone tells the
                    // reader to create the specialised transform.
                    node[section->key] = std::move(parts);
                }
            }
        }
        Json components = Json::array();
        for (Component* component : object.GetAllComponents()) {
            // The transform is already written under its own key above.
            if (component == object.transform()) {
                continue;
            }
            const TypeInfo* type = TypeRegistry::Find(std::type_index(typeid(*component)));
            // Without reflection data there are neither fields to list nor a type name the reader
            // could look up.
            if (!type) {
                Warn("a component of an unregistered type " + std::string(typeid(*component).name()) +
                     " is left out");
                continue;
            }
            // Set while this component's fields are written so that Warn() can name it, and
            // cleared afterwards so that it does not leak into warnings about other objects.
            component_ = type->QualifiedName();
            Json entry = Json::object();
            entry["type"] = type->QualifiedName();
            if (const auto* behaviour = dynamic_cast<const Behaviour*>(component)) {
                entry["enabled"] = behaviour->enabled();
            }
            // The cast to void* yields the address of the most derived object, which is what
            // `type`, found through typeid, describes. The Component pointer itself may lie at
            // another address when there are several bases.
            entry["fields"] = Fields(ValueRef(dynamic_cast<void*>(component), *type));
            components.push_back(std::move(entry));
            component_.clear();
        }
        if (!components.empty()) {
            node["components"] = std::move(components);
        }
        // Children come last because each nested call overwrites path_, and nothing after this
        // point warns about the parent.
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
    // Builds a line such as "object 'Body', component Engine::Rigidbody, field 'mass': ...",
    // leaving out the component or field when none is being written.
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

    // Serves components and nested structs alike. field_ grows into a dotted path on the way down,
    // "Setting" and then "Setting.Stage", and is restored at the end so that the next sibling
    // starts from the right prefix.
    Json Fields(const ValueRef& object) {
        Json fields = Json::object();
        const std::string saved = field_;
        for (const FieldInfo* field : object.Type()->Fields()) {
            // A const field could not be set again on reading, so it is dropped without a warning.
            if (field->IsConst()) {
                continue;
            }
            field_ = saved.empty() ? field->Name() : saved + "." + field->Name();
            if (!IsSerializedField(*field)) {
                Warn("its type " + field->Type().QualifiedName() + " is not described; left out");
                continue;
            }
            fields[field->Name()] = Value(field->Ref(object.AsReadOnly()));
        }
        field_ = saved;
        return fields;
    }

    Json Primitive(const ValueRef& value) {
        switch (value.Type()->Primitive()) {
            case PrimitiveKind::Bool:
                return value.As<const bool>();
            case PrimitiveKind::Char:
                return static_cast<int>(value.As<const char>());
            case PrimitiveKind::Int8:
                return value.As<const std::int8_t>();
            case PrimitiveKind::UInt8:
                return value.As<const std::uint8_t>();
            case PrimitiveKind::Int16:
                return value.As<const std::int16_t>();
            case PrimitiveKind::UInt16:
                return value.As<const std::uint16_t>();
            case PrimitiveKind::Int32:
                return value.As<const std::int32_t>();
            case PrimitiveKind::UInt32:
                return value.As<const std::uint32_t>();
            case PrimitiveKind::Int64:
                return value.As<const std::int64_t>();
            case PrimitiveKind::UInt64:
                return value.As<const std::uint64_t>();
            case PrimitiveKind::Float: {
                const float number = value.As<const float>();
                // JSON has no notation for infinity or NaN, and the library would dump either as
                // null, which is not a number for the reader.
                if (!std::isfinite(number)) {
                    Warn("a float that is not finite is written as 0");
                    return 0.0;
                }
                return ShortestDouble(number);
            }
            case PrimitiveKind::Double: {
                const double number = value.As<const double>();
                if (!std::isfinite(number)) {
                    Warn("a double that is not finite is written as 0");
                    return 0.0;
                }
                return number;
            }
            case PrimitiveKind::None:
                break;
        }
        return nullptr;
    }

    // JSON object keys must be strings: string keys are used as they are, enumerators by name, and
    // integers as their decimal text, so 7 becomes "7".
    std::string KeyText(const ValueRef& key) {
        const TypeInfo& type = *key.Type();
        if (type.Kind() == TypeKind::String) {
            return key.As<const std::string>();
        }
        if (type.Kind() == TypeKind::Enum) {
            return std::string(type.Enum()->Name(type.Enum()->ToInteger(key)));
        }
        return Primitive(key).dump();
    }

    // Paths within the tree win over assets, so an object that belongs to the written tree is
    // referenced by its place in the file. Only targets outside the index are offered to the asset
    // lookup, where an empty answer means no asset.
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

    Json Value(const ValueRef& value) {
        const TypeInfo& type = *value.Type();
        switch (type.Kind()) {
            case TypeKind::Primitive:
                return Primitive(value);
            case TypeKind::String:
                return value.As<const std::string>();
            case TypeKind::Enum: {
                const std::int64_t number = type.Enum()->ToInteger(value);
                const std::string_view name = type.Enum()->Name(number);
                // The number is kept so the file shows what the value was, although the reader
                // accepts names only.
                if (name.empty()) {
                    Warn("the value " + std::to_string(number) + " has no " + type.Name() +
                         " name and cannot be read back");
                    return number;
                }
                return std::string(name);
            }
            case TypeKind::Class: {
                if (IsMathsValue(type)) {
                    // Written as a bare array in field order, so a Vector2 of 1 and 2 becomes
                    // [1.0, 2.0]. Each field has to be a primitive for this.
                    Json numbers = Json::array();
                    for (const FieldInfo* field : type.Fields()) {
                        numbers.push_back(Primitive(field->Ref(value)));
                    }
                    return numbers;
                }
                return Fields(value);
            }
            case TypeKind::Vector:
            case TypeKind::Array: {
                Json items = Json::array();
                // std::vector<bool> packs its elements into bits, so there is no bool in memory
                // for a ValueRef to point at; each element is fetched as a value instead. Fixed
                // arrays hold real bools and take the normal way.
                const bool bits =
                    type.Kind() == TypeKind::Vector && type.ElementType()->Primitive() == PrimitiveKind::Bool;
                for (std::size_t i = 0, count = value.Count(); i < count; ++i) {
                    if (bits) {
                        const Engine::Value element = value.ElementValue(i);
                        items.push_back(element.As<bool>());
                    } else {
                        items.push_back(Value(value.Element(i)));
                    }
                }
                return items;
            }
            case TypeKind::Map: {
                const TypeInfo& key = *type.KeyType();
                // Keys that have a text form give a JSON object; any other key type, such as a
                // struct, gives an array of [key, value] pairs.
                const bool asObject =
                    key.Kind() == TypeKind::String || key.Kind() == TypeKind::Enum || key.IsIntegral();
                Json map = asObject ? Json::object() : Json::array();
                for (const auto& [k, v] : value.Entries()) {
                    if (asObject) {
                        map[KeyText(k)] = Value(v);
                    } else {
                        map.push_back(Json::array({Value(k), Value(v)}));
                    }
                }
                return map;
            }
            case TypeKind::Optional: {
                const ValueRef held = value.OptionalValue();
                return held ? Value(held) : Json(nullptr);
            }
            case TypeKind::Pointer: {
                const ValueRef pointee = value.Pointee();
                if (!pointee) {
                    return nullptr;
                }
                // The file does not record the pointee's dynamic type, so only the part belonging
                // to the declared element type is written, and fields added by the derived type
                // are lost.
                if (pointee.Type() != type.ElementType()) {
                    Warn("points at a " + pointee.Type()->QualifiedName() +
                         "; it is written, and will be read, as a " + type.ElementType()->QualifiedName());
                    return Value(pointee.CastTo(*type.ElementType()));
                }
                return Value(pointee);
            }
            case TypeKind::ObjectRef:
                return Reference(value);
            case TypeKind::Opaque:
                break;
        }
        Warn("a value of the undescribed type " + type.QualifiedName() + " is written as null");
        return nullptr;
    }

    const SceneFileSources& sources_;
    std::vector<std::string>& warnings_;
    // Reference path by object or component address, filled by Index() and only read while
    // writing. Targets without an entry cannot be named by path.
    std::unordered_map<const Engine::Object*, std::string> paths_;
    // Where the write currently is, for Warn() only; none of these three influences the output.
    std::string path_;
    std::string component_;
    std::string field_;
};

SceneFileWriter::SceneFileWriter(SceneFileSources sources) : sources_(std::move(sources)) {}

std::string SceneFileWriter::WritePrefab(const SceneObject& root) {
    warnings_.clear();
    Writing writing(sources_, warnings_);
    // A prefab's paths start below its root, so the root itself is "".
    writing.Index(root, "");
    Json file = Json::object();
    file["format"] = "pennyroad-prefab";
    file["version"] = SceneFileDocument::kVersion;
    file["root"] = writing.Object(root, "");
    // Dumping throws if a string is not valid UTF-8, as the library's default handling is strict.
    return file.dump(2) + "\n";
}

std::string SceneFileWriter::WriteScene(const Scene& scene) {
    const std::vector<SceneObject*> roots = scene.GetRootGameObjects();
    return WriteScene(std::span<SceneObject* const>(roots));
}

std::string SceneFileWriter::WriteScene(std::span<SceneObject* const> roots) {
    warnings_.clear();
    Writing writing(sources_, warnings_);
    // Among roots of the same name only the first is indexed, since a path begins with the root's
    // name and finds the first match. The later ones are still written below, but references into
    // them cannot be expressed as paths.
    std::unordered_set<std::string> names;
    for (const SceneObject* root : roots) {
        if (root && root->IsAlive() && names.insert(root->name()).second) {
            writing.Index(*root, root->name());
        }
    }
    // Starts only after every root is indexed, so references from one root into another resolve in
    // either direction.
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
