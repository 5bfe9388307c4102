/*
 * Lets a serializer handle a three-component vector as named numbers: one method copies the
 * components out, another fills an existing vector by looking the same names up. The table from
 * StoredFields repeats those names and types, so renaming a member means changing it in all three
 * places.
 */
#pragma once

#include "platform/io/SerializationSurrogate.h"
#include "platform/math/Vector3.h"

namespace Oskel {

/// Stores a three-component float vector (`Engine::Vector3`) as its float members x, y, z, in that order.
class Vec3SerializationSurrogate : public Engine::SerializationSurrogate {
public:
    void GetObjectData(const Engine::ValueRef& value, Engine::SerializationInfo& info) const override {
        const auto& v = value.As<const Engine::Vector3>();
        info.AddValue("x", v.x);
        info.AddValue("y", v.y);
        info.AddValue("z", v.z);
    }
    void SetObjectData(const Engine::ValueRef& value, const Engine::SerializationInfo& info) const override {
        auto& v = value.As<Engine::Vector3>();
        v.x = info.GetSingle("x");
        v.y = info.GetSingle("y");
        v.z = info.GetSingle("z");
    }
    std::span<const StoredField> StoredFields() const override {
        using Tag = Engine::SerializationInfo::MemberType;
        // Static because the caller receives a span, which refers to these entries without copying
        // them.
        static constexpr StoredField kFields[] = {{"x", Tag::Single}, {"y", Tag::Single}, {"z", Tag::Single}};
        return kFields;
    }
};

}  // namespace Oskel
