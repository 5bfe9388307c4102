#pragma once

#include "platform/io/SerializationInfo.h"
#include "platform/reflect/ValueRef.h"

namespace Engine {

/// Stores values of one type as named members instead of field by field: for types whose fields
/// are not the state to keep, or whose stored form must stay fixed while the type changes. Register
/// one in a SurrogateSelector and hand that to a BinaryFormatter.
class SerializationSurrogate {
public:
    virtual ~SerializationSurrogate() = default;

    /// Adds the members that describe `value` (of the type the surrogate is registered for) to
    /// `info`, always the same names in the same order.
    virtual void GetObjectData(const ValueRef& value, SerializationInfo& info) const = 0;
    /// Rebuilds `value` (a default-constructed object of that type) from the members in `info`.
    virtual void SetObjectData(const ValueRef& value, const SerializationInfo& info) const = 0;
};

}  // namespace Engine
