#pragma once

#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>

#include "platform/reflect/TypeInfo.h"
#include "platform/reflect/TypeOf.h"

namespace Engine {

class ValueRef;

/// An owned object of any reflected type, with its TypeInfo: what a table cell converter, a
/// deserializer or a by-name method call hands over when the static type is not known.
///
/// Copying copies the object (ReflectError when its type cannot be copied); moving moves ownership.
/// Typed access is checked: TryAs gives null and As throws ReflectError for a type the object is not
/// (a class object can also be read as one of its base classes).
class Value {
public:
    Value() noexcept = default;
    Value(const Value& other);
    Value(Value&& other) noexcept;
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    ~Value();

    /// A value holding a copy of (or, for an rvalue, the moved) `value`. A string literal or a C
    /// string becomes a std::string.
    template <class T>
    static Value From(T&& value);

    /// The type of the held object, or null when empty.
    const TypeInfo* Type() const { return type_; }
    bool HasValue() const { return object_ != nullptr; }
    explicit operator bool() const { return HasValue(); }
    void* Data() { return object_; }
    const void* Data() const { return object_; }

    template <class T>
    std::remove_cv_t<T>* TryAs();
    template <class T>
    const std::remove_cv_t<T>* TryAs() const;
    template <class T>
    std::remove_cv_t<T>& As();
    template <class T>
    const std::remove_cv_t<T>& As() const;

    /// Destroys the held object; the value becomes empty.
    void Reset() noexcept;

private:
    friend class TypeInfo;
    friend class ValueRef;

    Value(const TypeInfo& type, void* object) noexcept : type_(&type), object_(object) {}
    /// Gives up ownership of the heap object (made with the type's own allocation).
    void* Release() noexcept;
    [[noreturn]] void FailAs(const std::type_info& wanted) const;

    const TypeInfo* type_ = nullptr;
    void* object_ = nullptr;
};

template <class T>
Value Value::From(T&& value) {
    using Stored = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<std::decay_t<T>, const char*> || std::is_same_v<std::decay_t<T>, char*>) {
        return From(std::string(value));
    } else {
        static_assert(!std::is_array_v<Stored>, "Value::From takes no C arrays; use TypeOf<T>().Create()");
        static_assert(!std::is_same_v<Stored, Value> && !std::is_same_v<Stored, ValueRef>,
                      "a Value is copied or moved and a ValueRef copied with Copy(), not wrapped in a Value");
        return Value(TypeOf<Stored>(), new Stored(std::forward<T>(value)));
    }
}

template <class T>
std::remove_cv_t<T>* Value::TryAs() {
    using Wanted = std::remove_cv_t<T>;
    if (object_ == nullptr) {
        return nullptr;
    }
    return static_cast<Wanted*>(type_->UpcastTo(object_, std::type_index(typeid(Wanted))));
}

template <class T>
const std::remove_cv_t<T>* Value::TryAs() const {
    return const_cast<Value*>(this)->TryAs<T>();
}

template <class T>
std::remove_cv_t<T>& Value::As() {
    auto* object = TryAs<T>();
    if (object == nullptr) {
        FailAs(typeid(std::remove_cv_t<T>));
    }
    return *object;
}

template <class T>
const std::remove_cv_t<T>& Value::As() const {
    return const_cast<Value*>(this)->As<T>();
}

}  // namespace Engine
