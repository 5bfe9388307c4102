/*
 * Reads and writes one described field of a type-erased object. Get and both Set overloads first
 * resolve the object to a reference to the field, which throws for an empty or unrelated object,
 * then copy from it or assign through it.
 */
#include "platform/reflect/FieldInfo.h"

#include <string>
#include <utility>

#include "platform/reflect/ReflectError.h"
#include "platform/reflect/TypeInfo.h"
#include "platform/reflect/Value.h"
#include "platform/reflect/ValueRef.h"

namespace Engine {

ValueRef FieldInfo::RefThroughCast(const ValueRef& object) const {
    // The message is made only on failure.
    const auto where = [this] { return "field '" + name_ + "' of " + declaringType_->QualifiedName(); };
    if (object.IsEmpty()) {
        throw ReflectError(where() + ": the object is empty");
    }
    // address_ casts its void pointer straight to the declaring type, so a derived object must
    // first become that base, whose address can differ under multiple inheritance.
    ValueRef declaring = object.CastTo(*declaringType_);
    if (declaring.IsEmpty()) {
        throw ReflectError(where() + ": the object is a " + object.Type()->QualifiedName());
    }
    return ValueRef(address_(declaring.Data()), *type_, declaring.IsReadOnly() || isConst_);
}

Value FieldInfo::Get(ValueRef object) const {
    return Ref(object).Copy();
}

void FieldInfo::Set(ValueRef object, ValueRef value) const {
    const ValueRef field = Ref(object);
    // Checked after Ref, so an empty or unrelated object is reported before constness.
    if (isConst_) {
        throw ReflectError("field '" + name_ + "' of " + declaringType_->QualifiedName() + " is const");
    }
    field.Assign(value);
}

void FieldInfo::Set(ValueRef object, Value&& value) const {
    const ValueRef field = Ref(object);
    if (isConst_) {
        throw ReflectError("field '" + name_ + "' of " + declaringType_->QualifiedName() + " is const");
    }
    field.Assign(std::move(value));
}

}  // namespace Engine
