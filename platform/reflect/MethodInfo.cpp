/*
 * Calls a described method on objects whose types are known only at run time. Invoke checks the
 * object and the number of arguments before handing over to invoke_, while ArgumentAddress checks
 * a single argument and yields its address. Errors raised here name the method through Describe.
 */
#include "platform/reflect/MethodInfo.h"

#include <string>

#include "platform/reflect/ReflectError.h"
#include "platform/reflect/TypeInfo.h"
#include "platform/reflect/Value.h"
#include "platform/reflect/ValueRef.h"

namespace Engine {

namespace {

std::string Describe(const MethodInfo& method) {
    return "method " + method.DeclaringType().QualifiedName() + "::" + method.Name();
}

}  // namespace

Value MethodInfo::Invoke(ValueRef object, std::span<const ValueRef> arguments) const {
    // Stays null for a static method, whose object argument is ignored even when it is empty.
    void* target = nullptr;
    if (!isStatic_) {
        if (object.IsEmpty()) {
            throw ReflectError(Describe(*this) + " needs an object");
        }
        const ValueRef declaring = object.CastTo(*declaringType_);
        if (declaring.IsEmpty()) {
            throw ReflectError(Describe(*this) + " cannot be called on a " + object.Type()->QualifiedName());
        }
        if (declaring.IsReadOnly() && !isConst_) {
            throw ReflectError(Describe(*this) +
                               " changes its object and cannot be called on a read-only one");
        }
        target = declaring.Data();
    }
    // ArgumentAddress indexes the span without a bounds check, so a wrong count has to be stopped
    // here.
    if (arguments.size() != parameters_.size()) {
        throw ReflectError(Describe(*this) + " takes " + std::to_string(parameters_.size()) +
                           " argument(s), " + std::to_string(arguments.size()) + " given");
    }
    return invoke_(*this, target, arguments);
}

Value MethodInfo::Invoke(ValueRef object, std::initializer_list<ValueRef> arguments) const {
    // The span only borrows the list's array, which outlives this call.
    return Invoke(object, std::span<const ValueRef>(arguments.begin(), arguments.size()));
}

namespace detail {

void* ArgumentAddress(const MethodInfo& method, std::span<const ValueRef> arguments, std::size_t index,
                      bool writable) {
    const TypeInfo& wanted = method.Parameters()[index].Type();
    const ValueRef& argument = arguments[index];
    // Messages count from one: index 0 is reported as "argument 1".
    const std::string where = "argument " + std::to_string(index + 1) + " of " + Describe(method);
    if (argument.IsEmpty()) {
        throw ReflectError(where + " is empty; a " + wanted.QualifiedName() + " is needed");
    }
    const ValueRef converted = argument.CastTo(wanted);
    if (converted.IsEmpty()) {
        throw ReflectError(where + " is a " + argument.Type()->QualifiedName() + "; a " +
                           wanted.QualifiedName() + " is needed");
    }
    // Read-only arguments are refused only when the caller asks for write access.
    if (writable && converted.IsReadOnly()) {
        throw ReflectError(where + " is read-only, but the method may change it");
    }
    // The converted reference's address is returned because the cast to a base type may have moved
    // it.
    return converted.Data();
}

void ThrowUncopyableResult(const MethodInfo& method) {
    throw ReflectError(Describe(method) +
                       " returns a reference to a type that cannot be copied into a value");
}

}  // namespace detail

}  // namespace Engine
