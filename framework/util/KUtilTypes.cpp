// KUtil's type lookups, on the engine's reflection.
#include "framework/data/KDataInfo.h"
#include "framework/shell/KLogger.h"
#include "framework/util/KUtil.h"
#include "platform/reflect/TypeInfo.h"
#include "platform/reflect/TypeRegistry.h"

namespace Oskel {

// Logs and returns null for an empty name; OldGetType does the lookup itself and has no such
// check.
const Engine::TypeInfo* KUtil::GetType(std::string_view type_name) {
    if (type_name.empty()) {
        KLogger::WriteError("[ERROR] type_name is null.");
        return nullptr;
    }
    return OldGetType(type_name);
}

const Engine::TypeInfo* KUtil::OldGetType(std::string_view typeName) {
    return Engine::TypeRegistry::Find(typeName);
}

// Pointers and optionals count as collections here too; kinds without a case, such as Class or
// String, give null.
const Engine::TypeInfo* KUtil::GetCollectionType(const Engine::TypeInfo& type) {
    switch (type.Kind()) {
        case Engine::TypeKind::Vector:
        case Engine::TypeKind::Array:
        case Engine::TypeKind::Optional:
        case Engine::TypeKind::Pointer:
        case Engine::TypeKind::Map:
            return type.ElementType();
        default:
            return nullptr;
    }
}

// Tests both directions, so a base and its derived type count as the same, while two siblings
// under one base do not.
bool KUtil::IsSameType(const Engine::TypeInfo& t1, const Engine::TypeInfo& t2) {
    return t1.IsSameOrDerivedFrom(t2) || t2.IsSameOrDerivedFrom(t1);
}

Engine::Value KUtil::ParseEnum(const Engine::TypeInfo& type, std::string_view str_enum) {
    return KDataInfo::ParseEnum(type, str_enum);
}

}  // namespace Oskel

#include <stdexcept>

#include "platform/reflect/FieldInfo.h"

namespace Oskel {

// Recurses through list elements and map values. Class fields go over by Get and Set without
// recursion, so the depth of the copy below a class rests on those two. An empty reference, an
// unhandled kind or a class that cannot be created gives an empty Value.
Engine::Value KUtil::CloneProcedure(const Engine::ValueRef& obj) {
    if (obj.IsEmpty()) {
        return {};
    }
    const Engine::TypeInfo& type = *obj.Type();
    switch (type.Kind()) {
        case Engine::TypeKind::Primitive:
        case Engine::TypeKind::Enum:
        case Engine::TypeKind::String:
        case Engine::TypeKind::Optional:
        case Engine::TypeKind::Pointer:
            return obj.Copy();
        case Engine::TypeKind::Vector:
        case Engine::TypeKind::Array: {
            Engine::Value result = type.Create();
            const Engine::ValueRef target(result);
            const bool growable = type.Kind() == Engine::TypeKind::Vector;
            for (std::size_t i = 0; i < obj.Count(); ++i) {
                Engine::Value element = CloneProcedure(obj.Element(i));
                // A vector is built up by appending, while an array is filled by index, so element
                // i keeps its position either way.
                if (growable) {
                    target.Append(std::move(element));
                } else {
                    target.SetElement(i, Engine::ValueRef(element));
                }
            }
            return result;
        }
        case Engine::TypeKind::Map: {
            Engine::Value result = type.Create();
            const Engine::ValueRef target(result);
            for (const auto& [key, value] : obj.Entries()) {
                // Keys are passed on as they are; the values alone are cloned.
                const Engine::Value cloned = CloneProcedure(value);
                target.SetEntry(key, Engine::ValueRef(cloned));
            }
            return result;
        }
        case Engine::TypeKind::Class: {
            // Starting from the most derived object makes a reference typed as a base yield a copy
            // of the real class, not just its base part.
            const Engine::ValueRef source = obj.MostDerived();
            const Engine::TypeInfo& concrete = *source.Type();
            if (!concrete.CanCreate()) {
                return {};
            }
            Engine::Value result = concrete.Create();
            for (const Engine::FieldInfo* field : concrete.Fields()) {
                // Const fields keep what Create gave them.
                if (!field->IsConst()) {
                    field->Set(Engine::ValueRef(result), field->Get(source));
                }
            }
            return result;
        }
        default:
            return {};
    }
}

// Writes into an existing object, choosing the method by the target's kind: lists by element,
// classes by field. Targets of other kinds, such as strings and maps, are left as they are without
// an error.
void KUtil::DataCopy(const Engine::ValueRef& copiedObject, const Engine::ValueRef& obj) {
    if (obj.IsEmpty() || copiedObject.IsEmpty()) {
        return;
    }
    const Engine::TypeInfo& target = *copiedObject.Type();
    if (target.Kind() == Engine::TypeKind::Primitive || target.Kind() == Engine::TypeKind::Enum ||
        target.Kind() == Engine::TypeKind::String) {
        return;
    }
    if (target.Kind() == Engine::TypeKind::Vector || target.Kind() == Engine::TypeKind::Array) {
        // Checked before the first write, so a target that is too short stays unchanged. For 3
        // source elements, a target of 2 throws, while a target of 5 gets elements 0 to 2 and
        // keeps 3 and 4.
        if (copiedObject.Count() < obj.Count()) {
            throw std::out_of_range("DataCopy: a target of " + std::to_string(copiedObject.Count()) +
                                    " elements for " + std::to_string(obj.Count()));
        }
        for (std::size_t i = 0; i < obj.Count(); ++i) {
            const Engine::Value cloned = CloneProcedure(obj.Element(i));
            copiedObject.SetElement(i, Engine::ValueRef(cloned));
        }
        return;
    }
    const Engine::ValueRef source = obj.MostDerived();
    const Engine::ValueRef destination = copiedObject.MostDerived();
    if (target.Kind() != Engine::TypeKind::Class ||
        !destination.Type()->IsSameOrDerivedFrom(*source.Type())) {
        return;
    }
    // The source's fields need a target seen as the source's type, hence the check above. Fields
    // that a more derived target adds are not written.
    const Engine::ValueRef asSource = destination.CastTo(*source.Type());
    for (const Engine::FieldInfo* field : source.Type()->Fields()) {
        if (!field->IsConst()) {
            const Engine::Value value = field->Get(source);
            field->Set(asSource, CloneProcedure(Engine::ValueRef(value)));
        }
    }
}

}  // namespace Oskel

namespace Oskel {

std::string KUtil::TypeToString(const Engine::TypeInfo& type) {
    static constexpr std::string_view kFramework = "Oskel::";
    std::string name = type.QualifiedName();
    for (const std::string_view basic : {"SceneObject", "Behaviour", "Component", "Transform"}) {
        // The length test makes the match exact: "Oskel::Transform" has 7 + 9 = 16 characters and
        // becomes "Engine::Transform", while "Oskel::TransformGroup" is returned unchanged.
        if (name.size() == kFramework.size() + basic.size() && name.starts_with(kFramework) &&
            std::string_view(name).substr(kFramework.size()) == basic) {
            return "Engine::" + std::string(basic);
        }
    }
    return name;
}

const Engine::TypeInfo* KUtil::MakeGenericTypeName(const Engine::TypeInfo& type) {
    return OldGetType(type.QualifiedName());
}

// Searches from the type up through its bases, so a derived field hides a base field of the same
// name. The first match ends the search, and if its type cannot be created the result is empty,
// just as for an unknown name.
Engine::Value KUtil::CreatePropertyInstance(const Engine::TypeInfo& type, std::string_view property_name) {
    for (const Engine::TypeInfo* level = &type; level != nullptr; level = level->Base()) {
        for (const Engine::FieldInfo& field : level->OwnFields()) {
            if (field.Name() == property_name) {
                const Engine::TypeInfo& fieldType = field.Type();
                return fieldType.IsAbstract() || !fieldType.CanCreate() ? Engine::Value()
                                                                        : fieldType.Create();
            }
        }
    }
    return {};
}

}  // namespace Oskel
