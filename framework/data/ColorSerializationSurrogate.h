/*
 * Saves a float colour under four named entries and restores it from the same names, so writer,
 * reader and field table must agree on them. Channels pass through as floats, with no clamping or
 * rounding here.
 */
#pragma once

#include "platform/io/SerializationSurrogate.h"
#include "platform/math/Color.h"

namespace Oskel {

/// Stores a colour with float channels (`Engine::Color`) as its float members r, g, b, a, in that order.
class ColorSerializationSurrogate : public Engine::SerializationSurrogate {
public:
    void GetObjectData(const Engine::ValueRef& value, Engine::SerializationInfo& info) const override {
        const auto& v = value.As<const Engine::Color>();
        info.AddValue("r", v.r);
        info.AddValue("g", v.g);
        info.AddValue("b", v.b);
        info.AddValue("a", v.a);
    }
    // Assigns into the existing colour channel by channel, so no packed form is needed.
    void SetObjectData(const Engine::ValueRef& value, const Engine::SerializationInfo& info) const override {
        auto& v = value.As<Engine::Color>();
        v.r = info.GetSingle("r");
        v.g = info.GetSingle("g");
        v.b = info.GetSingle("b");
        v.a = info.GetSingle("a");
    }
    std::span<const StoredField> StoredFields() const override {
        using Tag = Engine::SerializationInfo::MemberType;
        // Static, because the returned span only points at the table and must stay valid after the
        // call.
        static constexpr StoredField kFields[] = {
            {"r", Tag::Single}, {"g", Tag::Single}, {"b", Tag::Single}, {"a", Tag::Single}};
        return kFields;
    }
};

}  // namespace Oskel
