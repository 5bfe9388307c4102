#pragma once

#include "platform/reflect/FieldInfo.h"
#include "platform/reflect/TypeInfo.h"
#include "platform/reflect/Value.h"
#include "platform/reflect/ValueRef.h"

namespace Oskel {

/// Member helpers of the toolbox on the engine's reflection, whose members are fields.
class TypeExtensions {
public:
    TypeExtensions() = delete;

    /// The field's value on `value`; empty for a missing field or object.
    static Engine::Value GetValue(const Engine::FieldInfo* member, const Engine::ValueRef& value) {
        return member == nullptr || value.IsEmpty() ? Engine::Value() : member->Get(value);
    }
    /// The field's declared type; null for a missing field.
    static const Engine::TypeInfo* GetMemberType(const Engine::FieldInfo* member) {
        return member == nullptr ? nullptr : &member->Type();
    }
};

}  // namespace Oskel
