#pragma once

#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "platform/reflect/MemberAccess.h"
#include "platform/reflect/ParameterInfo.h"
#include "platform/reflect/TypeDescription.h"

namespace Engine {

class TypeInfo;
class Value;
class ValueRef;

/// One described member function: name, parameter and return types, access, and a type-checked
/// call with type-erased arguments. Include "platform/reflect/ValueRef.h" to call Invoke.
class MethodInfo {
public:
    const std::string& Name() const { return name_; }
    const TypeInfo& DeclaringType() const { return *declaringType_; }
    MemberAccess Access() const { return access_; }
    /// A const member function: it can be called on a read-only object.
    bool IsConst() const { return isConst_; }
    /// A static member function: it takes no object.
    bool IsStatic() const { return isStatic_; }
    std::span<const ParameterInfo> Parameters() const { return parameters_; }
    std::size_t ParameterCount() const { return parameters_.size(); }
    /// The type the method returns (without reference or const), or null for void.
    const TypeInfo* ReturnType() const { return returnType_; }

    /// Calls the method on `object` (of the declaring type or derived from it; ignored for static
    /// methods) and returns its result, or an empty Value for void. Each argument must be of its
    /// parameter's exact type (a class argument may be of a derived class), and writable for a
    /// parameter taken by non-const reference. A returned reference is copied into the result.
    /// ReflectError for a wrong object, argument count or argument type; an exception the method
    /// itself throws reaches the caller unchanged.
    Value Invoke(ValueRef object, std::span<const ValueRef> arguments) const;
    Value Invoke(ValueRef object, std::initializer_list<ValueRef> arguments) const;

private:
    friend class TypeInfo;

    MethodInfo() = default;

    std::string name_;
    const TypeInfo* declaringType_ = nullptr;
    MemberAccess access_ = MemberAccess::Public;
    bool isConst_ = false;
    bool isStatic_ = false;
    std::vector<ParameterInfo> parameters_;
    const TypeInfo* returnType_ = nullptr;
    detail::MethodInvoker invoke_ = nullptr;
};

namespace detail {

/// The address of argument `index` as its parameter's type, for the generated invokers.
/// ReflectError when the argument is empty, of another type, or read-only where it must be writable.
void* ArgumentAddress(const MethodInfo& method, std::span<const ValueRef> arguments, std::size_t index,
                      bool writable);

/// Raised for a method that returns a reference to a type that cannot be copied into a Value.
[[noreturn]] void ThrowUncopyableResult(const MethodInfo& method);

}  // namespace detail

}  // namespace Engine
