#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/reflect/TypeInfo.h"
#include "platform/reflect/TypeOf.h"
#include "platform/reflect/Value.h"

namespace Engine {

class Object;

/// A typed pointer to an existing object: its address, its TypeInfo and whether it may be written.
/// It owns nothing; like std::string_view, it must not outlive the object it refers to (and
/// references into a container are invalidated as the container's own iterators would be).
///
/// Besides typed access it carries the type-erased operations generic code needs: fields by name,
/// copy and assignment, and the operations of sequences, maps, optionals and pointers. Every
/// operation checks the kind and type and throws ReflectError on a mismatch, never guessing.
class ValueRef {
public:
    ValueRef() noexcept = default;

    /// Refers to `object` as its static type T; read-only when T is const. Rvalues are refused,
    /// since the reference would dangle.
    template <class T>
    requires(std::is_lvalue_reference_v<T> && !std::is_same_v<std::remove_cvref_t<T>, ValueRef> &&
             !std::is_same_v<std::remove_cvref_t<T>, Value>) ValueRef(T&& object)
    noexcept  // NOLINT(google-explicit-constructor): a typed object is a reference
        : object_(const_cast<void*>(static_cast<const void*>(std::addressof(object)))),
          type_(&TypeOf<std::remove_cvref_t<T>>()),
          readOnly_(std::is_const_v<std::remove_reference_t<T>>) {}

    /// Refers to the object a Value holds (read-only through a const Value); empty for an empty one.
    ValueRef(Value& value) noexcept;        // NOLINT(google-explicit-constructor)
    ValueRef(const Value& value) noexcept;  // NOLINT(google-explicit-constructor)

    /// Refers to the object at `object`, which must be of exactly `type`.
    ValueRef(void* object, const TypeInfo& type, bool readOnly = false) noexcept;
    ValueRef(const void* object, const TypeInfo& type) noexcept;

    /// The type of the object, or null for an empty reference.
    const TypeInfo* Type() const { return type_; }
    void* Data() const { return object_; }
    bool IsEmpty() const { return object_ == nullptr; }
    explicit operator bool() const { return object_ != nullptr; }
    bool IsReadOnly() const { return readOnly_; }
    ValueRef AsReadOnly() const;

    /// The object as T (or as a base class T of its class); null for another type, for an empty
    /// reference, and for a non-const T on a read-only reference.
    template <class T>
    T* TryAs() const;
    /// The object as T; ReflectError where TryAs gives null.
    template <class T>
    T& As() const;

    /// For an object of a polymorphic class: a reference to the complete object as its dynamic
    /// type, when that type is registered. Otherwise the reference itself.
    inline ValueRef MostDerived() const;
    /// The same object seen as `target` (its own type or a base class); empty when unrelated.
    ValueRef CastTo(const TypeInfo& target) const;

    /// A copy of the object. ReflectError when the type cannot be copied.
    Value Copy() const;
    /// Copy-assigns `source` (of this type or, for classes, derived from it) to the object.
    void Assign(ValueRef source) const;
    /// Move-assigns `source` to the object.
    void Assign(Value&& source) const;

    /// The field of that name (inherited fields included); empty when the object is not a class or
    /// has no such field.
    ValueRef Field(std::string_view name) const;

    /// Number of elements of a vector or array, entries of a map, 0 or 1 for an optional.
    std::size_t Count() const;
    /// Element `index` of a vector or array. ReflectError when out of range, and for
    /// std::vector<bool> (its elements are bits: use ElementValue and SetElement).
    ValueRef Element(std::size_t index) const;
    /// A copy of element `index` of a vector or array.
    Value ElementValue(std::size_t index) const;
    /// Copies `value` into element `index` of a vector or array.
    void SetElement(std::size_t index, ValueRef value) const;
    /// Resizes a vector (new elements default-constructed).
    void Resize(std::size_t count) const;
    /// Appends a default element to a vector and refers to it, so it can be filled in place.
    ValueRef AppendDefault() const;
    /// Appends a copy of `element` to a vector.
    void Append(ValueRef element) const;
    /// Appends `element` to a vector, moving it.
    void Append(Value&& element) const;
    /// Empties a vector or map, resets an optional or pointer. ReflectError for a fixed array.
    void Clear() const;

    /// The entries of a map as (key, value) references in the map's order; keys are read-only.
    std::vector<std::pair<ValueRef, ValueRef>> Entries() const;
    /// The value stored under `key` in a map, or empty.
    ValueRef FindEntry(ValueRef key) const;
    /// Adds a copy of `key` and `value` unless the key is present; false (map unchanged) when it is.
    bool InsertEntry(ValueRef key, ValueRef value) const;
    /// Stores a copy of `value` under `key`, replacing any previous value.
    void SetEntry(ValueRef key, ValueRef value) const;
    /// The value under `key`, a default one inserted first when the key is missing.
    ValueRef EntryFor(ValueRef key) const;
    /// Removes `key`; false when it was not present.
    bool EraseEntry(ValueRef key) const;

    /// The value an optional holds, or empty.
    ValueRef OptionalValue() const;
    /// Puts a default value into an optional and refers to it.
    ValueRef EmplaceDefault() const;
    /// Puts a copy of `value` into an optional.
    void Emplace(ValueRef value) const;
    void Emplace(Value&& value) const;

    /// The object a shared or unique pointer points at, as its dynamic type when registered;
    /// empty for a null pointer.
    ValueRef Pointee() const;
    /// For a shared pointer: a pointer sharing its ownership and pointing at the complete pointee
    /// (so two pointers to one object give the same address). Null for a null pointer.
    std::shared_ptr<void> SharedPointee() const;
    /// Makes a shared pointer share `object`, of type `objectType` (the pointee type or derived).
    void SetShared(const std::shared_ptr<void>& object, const TypeInfo& objectType) const;
    /// Makes a shared or unique pointer own the object in `object` (the pointee type or derived;
    /// for a unique pointer to a base, the base needs a virtual destructor). `object` becomes empty.
    void SetOwned(Value&& object) const;

    /// The engine object an object reference (Engine::Ref<T>) points at; null when it is empty or
    /// the object was destroyed.
    Object* ReferencedObject() const;
    /// Points an object reference at `object` (null clears it). ReflectError when `object` is not
    /// of the referenced type.
    void SetReferencedObject(Object* object) const;

private:
    ValueRef MostDerivedOfPolymorphic() const;
    void RequireObject(const char* operation) const;
    void RequireWritable(const char* operation) const;
    const detail::TypeOps::Sequence& SequenceOps(const char* operation) const;
    const detail::TypeOps::Map& MapOps(const char* operation) const;
    const detail::TypeOps::Optional& OptionalOps(const char* operation) const;
    const detail::TypeOps::ObjectReference& ObjectRefOps(const char* operation) const;
    const detail::TypeOps::Pointer& PointerOps(const char* operation) const;
    /// The address of `argument` as `type` (exact, or a base of its class); ReflectError otherwise.
    static const void* ArgumentAs(ValueRef argument, const TypeInfo& type, const char* operation,
                                  const char* role);
    [[noreturn]] void FailAs(const std::type_info& wanted) const;

    void* object_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool readOnly_ = false;
};

inline ValueRef::ValueRef(void* object, const TypeInfo& type, bool readOnly) noexcept
    : object_(object), type_(object == nullptr ? nullptr : &type), readOnly_(readOnly) {}

inline ValueRef::ValueRef(const void* object, const TypeInfo& type) noexcept
    : ValueRef(const_cast<void*>(object), type, true) {}

inline ValueRef ValueRef::AsReadOnly() const {
    ValueRef copy = *this;
    copy.readOnly_ = true;
    return copy;
}

inline ValueRef ValueRef::MostDerived() const {
    // Inline: the serializers ask this of every record, and most records are no polymorphic class.
    if (object_ == nullptr || !type_->IsPolymorphic()) {
        return *this;
    }
    return MostDerivedOfPolymorphic();
}

inline ValueRef FieldInfo::Ref(const ValueRef& object) const {
    if (object.Type() == declaringType_ && !object.IsEmpty()) {
        return ValueRef(address_(object.Data()), *type_, object.IsReadOnly() || isConst_);
    }
    return RefThroughCast(object);
}

template <class T>
T* ValueRef::TryAs() const {
    using Wanted = std::remove_cv_t<T>;
    if (object_ == nullptr || (readOnly_ && !std::is_const_v<T>)) {
        return nullptr;
    }
    return static_cast<Wanted*>(type_->UpcastTo(object_, std::type_index(typeid(Wanted))));
}

template <class T>
T& ValueRef::As() const {
    T* object = TryAs<T>();
    if (object == nullptr) {
        FailAs(typeid(std::remove_cv_t<T>));
    }
    return *object;
}

}  // namespace Engine
