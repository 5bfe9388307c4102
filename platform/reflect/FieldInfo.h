#pragma once

#include <string>

#include "platform/reflect/MemberAccess.h"

namespace Engine {

class TypeInfo;
class Value;
class ValueRef;

/// One described data member of a class: its name, type, access and declaring class, and
/// type-checked access to it on an object. Include "platform/reflect/ValueRef.h" to call the
/// accessors.
class FieldInfo {
public:
    const std::string& Name() const { return name_; }
    const TypeInfo& Type() const { return *type_; }
    MemberAccess Access() const { return access_; }
    /// The class whose description lists the field (a base class for an inherited field).
    const TypeInfo& DeclaringType() const { return *declaringType_; }
    /// A const data member: it can be read but never set.
    bool IsConst() const { return isConst_; }

    /// A reference to the field inside `object`, which must be of the declaring type or derived from
    /// it. Read-only when the object reference is read-only or the field is const. ReflectError for
    /// an empty object or one of an unrelated type. (Defined in ValueRef.h: serializers take a
    /// field's reference millions of times, and most objects are of the declaring type itself.)
    inline ValueRef Ref(const ValueRef& object) const;
    /// A copy of the field's value. ReflectError when the field's type cannot be copied.
    Value Get(ValueRef object) const;
    /// Copies `value` into the field. The value must be of the field's type (or, for a class field,
    /// of a class derived from it); ReflectError otherwise, or when the object is read-only.
    void Set(ValueRef object, ValueRef value) const;
    /// Moves `value` into the field (for move-only fields such as unique pointers).
    void Set(ValueRef object, Value&& value) const;

private:
    friend class TypeInfo;

    FieldInfo() = default;
    /// Ref for an object that is not exactly of the declaring type (or is empty).
    ValueRef RefThroughCast(const ValueRef& object) const;

    std::string name_;
    const TypeInfo* type_ = nullptr;
    const TypeInfo* declaringType_ = nullptr;
    MemberAccess access_ = MemberAccess::Public;
    bool isConst_ = false;
    void* (*address_)(void* object) = nullptr;
};

}  // namespace Engine
