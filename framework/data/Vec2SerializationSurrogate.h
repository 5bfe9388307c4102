/*
 * Lets a serializer handle a two-component vector as named numbers, written by GetObjectData and
 * read back by name into an existing vector by SetObjectData. StoredFields describes the same
 * layout without needing a value, so names, types and order must agree across the methods.
 */
#pragma once

#include "platform/io/SerializationSurrogate.h"
#include "platform/math/Vector2.h"

namespace Oskel {

/// Stores a two-component float vector (`Engine::Vector2`) as its float members x, y, in that order.
class Vec2SerializationSurrogate : public Engine::SerializationSurrogate {
public:
    void GetObjectData(const Engine::ValueRef& value, Engine::SerializationInfo& info) const override {
        const auto& v = value.As<const Engine::Vector2>();
        info.AddValue("x", v.x);
        info.AddValue("y", v.y);
    }
    void SetObjectData(const Engine::ValueRef& value, const Engine::SerializationInfo& info) const override {
        auto& v = value.As<Engine::Vector2>();
        v.x = info.GetSingle("x");
        v.y = info.GetSingle("y");
    }
    std::span<const StoredField> StoredFields() const override {
        using Tag = Engine::SerializationInfo::MemberType;
        // The span only points at this table, so the table has to be static to outlive the call.
        static constexpr StoredField kFields[] = {{"x", Tag::Single}, {"y", Tag::Single}};
        return kFields;
    }
};

}  // namespace Oskel
