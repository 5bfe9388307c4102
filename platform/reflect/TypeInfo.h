#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "platform/reflect/FieldInfo.h"
#include "platform/reflect/MethodInfo.h"
#include "platform/reflect/ReflectError.h"
#include "platform/reflect/TypeDescription.h"
#include "platform/reflect/TypeKind.h"

namespace Engine {

class EnumInfo;
class Value;

/// Which member functions a lookup by name considers.
enum class MethodBinding : std::uint8_t { Any, Instance, Static };

/// Run-time description of one C++ type: its names, kind, base classes, described fields and
/// methods, enumerators, element types and a default-constructing factory.
///
/// Every type the reflection meets has exactly one TypeInfo, reached with `TypeOf<T>()` or
/// `TypeRegistry::Find`. TypeInfos are created on first use, are never destroyed and may be read
/// from any thread. Work on actual objects goes through `ValueRef` (a typed pointer) and `Value` (an
/// owned object).
class TypeInfo {
public:
    TypeInfo(const TypeInfo&) = delete;
    TypeInfo& operator=(const TypeInfo&) = delete;
    ~TypeInfo();

    /// Name without namespaces: "FbDataInfo_Estate", "int32_t", "vector<std::int32_t>".
    const std::string& Name() const { return name_; }
    /// Name with namespaces, as registered: "Oskel::Pennyroad::FbDataInfo_Estate", "std::int32_t".
    const std::string& QualifiedName() const { return qualifiedName_; }
    TypeKind Kind() const { return kind_; }
    /// The exact primitive, or `PrimitiveKind::None` when this is not a primitive.
    PrimitiveKind Primitive() const { return primitive_; }
    /// Shared or unique for pointer types, `PointerKind::None` otherwise.
    PointerKind Pointer() const { return pointer_; }
    std::size_t Size() const { return size_; }
    std::type_index CppType() const { return std::type_index(*cppType_); }
    bool IsPolymorphic() const { return polymorphic_; }
    bool IsAbstract() const { return abstract_; }
    /// Char and the integer primitives (not bool).
    bool IsIntegral() const;
    bool IsFloatingPoint() const;

    /// The first direct base class, or null.
    const TypeInfo* Base() const { return baseTypes_.empty() ? nullptr : baseTypes_.front(); }
    /// All direct base classes in the order they were described.
    std::span<const TypeInfo* const> Bases() const { return baseTypes_; }
    /// True when this is `other` or derives from it, directly or not.
    bool IsSameOrDerivedFrom(const TypeInfo& other) const;
    /// Converts the address of an object of this type to the address of its `target` base
    /// subobject (or itself); null when `target` is not this type or one of its bases.
    void* CastTo(void* object, const TypeInfo& target) const;
    const void* CastTo(const void* object, const TypeInfo& target) const;

    /// Fields described on this class itself, in the order they were described.
    std::span<const FieldInfo> OwnFields() const;
    /// All fields, inherited ones included: base classes' fields first (each base in turn), then
    /// this class's own.
    std::span<const FieldInfo* const> Fields() const;
    /// The field of that exact name; a field of a derived class hides a base field of the same
    /// name. Null when there is none.
    const FieldInfo* FindField(std::string_view name) const;

    /// Member functions described on this class itself.
    std::span<const MethodInfo> OwnMethods() const;
    /// All member functions, inherited ones included, except those hidden by a function of the
    /// same name in a derived class (as in C++).
    std::span<const MethodInfo* const> Methods() const;
    /// The method of that exact name, searched from this class up through its bases, of the
    /// binding asked (instance or static member functions, or either). Null when there is none;
    /// ReflectError when the name is overloaded (use FindMethods to choose).
    const MethodInfo* FindMethod(std::string_view name, MethodBinding binding = MethodBinding::Any) const;
    /// Every overload of that name at the nearest class level that has one; empty when none.
    std::vector<const MethodInfo*> FindMethods(std::string_view name) const;

    /// Names and values of an enumeration; null for other kinds.
    const EnumInfo* Enum() const { return enum_.get(); }

    /// Element type of vectors, arrays, optionals and pointers, the value type of maps and the
    /// referenced type of object references.
    const TypeInfo* ElementType() const { return element_; }
    /// Key type of maps.
    const TypeInfo* KeyType() const { return key_; }
    /// Value type of maps (the same as ElementType()).
    const TypeInfo* ValueType() const { return kind_ == TypeKind::Map ? element_ : nullptr; }
    /// Number of elements of a fixed-length array; 0 for other kinds.
    std::size_t ArrayLength() const { return arrayLength_; }

    /// True when the type can be default-constructed (not abstract, has a default constructor).
    bool CanCreate() const;
    bool CanCopy() const;
    /// A new default-constructed object. ReflectError when the type cannot be created.
    Value Create() const;
    /// A new default-constructed object owned by a shared pointer that points at it.
    std::shared_ptr<void> CreateShared() const;
    /// A new default instance of this type, seen as `T` (this type or one of its bases).
    template <class T>
    std::shared_ptr<T> CreateShared() const;
    /// A new default instance of this type, seen as `T`. When `T` is a base, it must have a virtual
    /// destructor, since the unique pointer will delete through it.
    template <class T>
    std::unique_ptr<T> CreateUnique() const;

private:
    friend class detail::TypeBuilder;
    friend class EnumInfo;
    friend class FieldInfo;
    friend class MethodInfo;
    friend class Value;
    friend class ValueRef;

    TypeInfo();
    const detail::TypeOps& Ops() const { return *ops_; }
    void EnsureMembers() const;
    void BuildMembers() const;
    void* UpcastTo(void* object, std::type_index target) const;
    bool HasBase(std::type_index target) const;
    void* NewObject() const;
    void RequireUniqueOwnershipAs(std::type_index target, bool targetHasVirtualDestructor) const;
    [[noreturn]] void FailCast(std::type_index target) const;

    std::string name_;
    std::string qualifiedName_;
    TypeKind kind_ = TypeKind::Opaque;
    PrimitiveKind primitive_ = PrimitiveKind::None;
    PointerKind pointer_ = PointerKind::None;
    std::size_t size_ = 0;
    const std::type_info* cppType_ = nullptr;
    bool polymorphic_ = false;
    bool abstract_ = false;
    bool virtualDestructor_ = false;
    const detail::TypeOps* ops_ = nullptr;
    const TypeInfo* element_ = nullptr;
    const TypeInfo* key_ = nullptr;
    std::size_t arrayLength_ = 0;
    std::vector<detail::BaseDescription> bases_;
    std::vector<const TypeInfo*> baseTypes_;
    std::unique_ptr<EnumInfo> enum_;

    // Members are gathered on first use (see detail::MemberList); the once flag makes that safe
    // when the first use comes from several threads at the same time.
    void (*describeMembers_)(detail::MemberList& members) = nullptr;
    mutable std::once_flag membersOnce_;
    mutable std::vector<FieldInfo> ownFields_;
    mutable std::vector<const FieldInfo*> allFields_;
    mutable std::vector<MethodInfo> ownMethods_;
    mutable std::vector<const MethodInfo*> allMethods_;
};

template <class T>
std::shared_ptr<T> TypeInfo::CreateShared() const {
    std::shared_ptr<void> object = CreateShared();
    void* target = UpcastTo(object.get(), std::type_index(typeid(T)));
    if (target == nullptr) {
        FailCast(std::type_index(typeid(T)));
    }
    return std::shared_ptr<T>(std::move(object), static_cast<T*>(target));
}

template <class T>
std::unique_ptr<T> TypeInfo::CreateUnique() const {
    RequireUniqueOwnershipAs(std::type_index(typeid(T)), std::has_virtual_destructor_v<T>);
    return std::unique_ptr<T>(static_cast<T*>(UpcastTo(NewObject(), std::type_index(typeid(T)))));
}

}  // namespace Engine
