/*
 * Lets a serializer handle a rotation as named numbers: GetObjectData copies the components out
 * under their names, and SetObjectData reads them back by those names into a quaternion that
 * already exists. StoredFields gives the same names and types as a table, so a change to one
 * method needs the same change in the others.
 */
#pragma once

#include "platform/io/SerializationSurrogate.h"
#include "platform/math/Quaternion.h"

namespace Oskel {

/// Stores a rotation quaternion (`Engine::Quaternion`) as its float members x, y, z, w, in that order.
class QuaternionSerializationSurrogate : public Engine::SerializationSurrogate {
public:
    void GetObjectData(const Engine::ValueRef& value, Engine::SerializationInfo& info) const override {
        const auto& v = value.As<const Engine::Quaternion>();
        info.AddValue("x", v.x);
        info.AddValue("y", v.y);
        info.AddValue("z", v.z);
        info.AddValue("w", v.w);
    }
    void SetObjectData(const Engine::ValueRef& value, const Engine::SerializationInfo& info) const override {
        auto& v = value.As<Engine::Quaternion>();
        v.x = info.GetSingle("x");
        v.y = info.GetSingle("y");
        v.z = info.GetSingle("z");
        v.w = info.GetSingle("w");
    }
    std::span<const StoredField> StoredFields() const override {
        using Tag = Engine::SerializationInfo::MemberType;
        // Static storage matters here: the returned span does not own the entries and would dangle
        // over a local array.
        static constexpr StoredField kFields[] = {
            {"x", Tag::Single}, {"y", Tag::Single}, {"z", Tag::Single}, {"w", Tag::Single}};
        return kFields;
    }
};

}  // namespace Oskel
