#pragma once

#include <span>
#include <string_view>

#include "platform/io/SerializationInfo.h"
#include "platform/reflect/ValueRef.h"

namespace Engine {

/// Stores values of one type as named members instead of field by field: for types whose fields
/// are not the state to keep, or whose stored form must stay fixed while the type changes. Register
/// one in a SurrogateSelector and hand that to a BinaryFormatter.
class SerializationSurrogate {
public:
    /// A member that is one of the value's own described fields, stored unchanged: the field of
    /// the same name, whose C++ type is the member type's (float for Single, and so on).
    struct StoredField {
        std::string_view name;
        SerializationInfo::MemberType type;
    };

    virtual ~SerializationSurrogate() = default;

    /// Adds the members that describe `value` (of the type the surrogate is registered for) to
    /// `info`, always the same names in the same order.
    virtual void GetObjectData(const ValueRef& value, SerializationInfo& info) const = 0;
    /// Rebuilds `value` (a default-constructed object of that type) from the members in `info`.
    virtual void SetObjectData(const ValueRef& value, const SerializationInfo& info) const = 0;

    /// For a surrogate whose members are nothing but some of the value's own fields, unchanged:
    /// those members in the order GetObjectData adds them. The formatter then copies the fields
    /// itself, where the stream holds exactly these members, instead of building a
    /// SerializationInfo for every value (a maths value inside each of thousands of records); so
    /// GetObjectData and SetObjectData must do no more than that. Empty (the default): the
    /// formatter always goes through them.
    virtual std::span<const StoredField> StoredFields() const { return {}; }
};

}  // namespace Engine
