#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/reflect/Enumerator.h"
#include "platform/reflect/MemberAccess.h"
#include "platform/reflect/ParameterInfo.h"
#include "platform/reflect/TypeKind.h"

namespace Engine {
class MethodInfo;
class TypeInfo;
class Value;
class ValueRef;
}  // namespace Engine

namespace Engine::detail {

class TypeBuilder;
struct TypeOps;

/// A direct base class: its type and the conversion of a derived address to the base's address.
struct BaseDescription {
    const TypeInfo* type = nullptr;
    void* (*upcast)(void* derived) = nullptr;
};

/// A described data member. `address` takes an object of the declaring type.
struct FieldDescription {
    const char* name = "";
    const TypeInfo* type = nullptr;
    MemberAccess access = MemberAccess::Public;
    bool isConst = false;
    void* (*address)(void* object) = nullptr;
};

/// Calls a method on `object` (an object of the declaring type; null for a static method) with
/// arguments whose count was already checked against the method's parameters.
using MethodInvoker = Value (*)(const MethodInfo& method, void* object, std::span<const ValueRef> arguments);

/// A described member function.
struct MethodDescription {
    const char* name = "";
    MemberAccess access = MemberAccess::Public;
    bool isConst = false;
    bool isStatic = false;
    std::vector<ParameterInfo> parameters;
    const TypeInfo* returnType = nullptr;  ///< null for void
    MethodInvoker invoke = nullptr;
};

/// The fields and methods of a class, gathered when they are first asked for. They are gathered
/// late on purpose: a field's type may refer back to the class (a tree node holding a vector of
/// nodes), so the class must exist before its fields' types are built.
struct MemberList {
    std::vector<FieldDescription> fields;
    std::vector<MethodDescription> methods;
};

/// Everything needed to make a TypeInfo; filled by the templates that recognise a C++ type.
struct TypeDescription {
    std::string qualifiedName;
    TypeKind kind = TypeKind::Opaque;
    PrimitiveKind primitive = PrimitiveKind::None;
    PointerKind pointer = PointerKind::None;
    std::size_t size = 0;
    const std::type_info* cppType = nullptr;
    bool polymorphic = false;
    bool abstract = false;
    bool virtualDestructor = false;
    const TypeOps* ops = nullptr;
    const TypeInfo* element = nullptr;  ///< element of sequences, optionals and pointers; map value
    const TypeInfo* key = nullptr;      ///< map key
    std::size_t arrayLength = 0;
    std::vector<BaseDescription> bases;
    void (*describeMembers)(MemberList& members) = nullptr;
    const TypeInfo* underlying = nullptr;  ///< enumerations
    std::vector<Enumerator> enumerators;
};

}  // namespace Engine::detail
