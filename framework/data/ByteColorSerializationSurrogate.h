#pragma once

#include <cstdint>

#include "platform/io/SerializationSurrogate.h"
#include "platform/math/Color32.h"

namespace Oskel {

/// Stores a colour with byte channels (`Engine::Color32`) as its byte members r, g, b, a, in that
/// order. The colour is rebuilt through its packed form, r in the lowest byte: in 32 unsigned bits,
/// since an alpha of 128 or more does not fit a signed int.
class ByteColorSerializationSurrogate : public Engine::SerializationSurrogate {
public:
    void GetObjectData(const Engine::ValueRef& value, Engine::SerializationInfo& info) const override {
        const auto& c = value.As<const Engine::Color32>();
        info.AddValue("r", c.r);
        info.AddValue("g", c.g);
        info.AddValue("b", c.b);
        info.AddValue("a", c.a);
    }
    void SetObjectData(const Engine::ValueRef& value, const Engine::SerializationInfo& info) const override {
        const std::uint32_t packed = static_cast<std::uint32_t>(info.GetByte("r")) +
                                     static_cast<std::uint32_t>(info.GetByte("g")) * 256u +
                                     static_cast<std::uint32_t>(info.GetByte("b")) * 65536u +
                                     static_cast<std::uint32_t>(info.GetByte("a")) * 16777216u;
        value.As<Engine::Color32>() =
            Engine::Color32(static_cast<std::uint8_t>(packed), static_cast<std::uint8_t>(packed >> 8),
                            static_cast<std::uint8_t>(packed >> 16), static_cast<std::uint8_t>(packed >> 24));
    }
    std::span<const StoredField> StoredFields() const override {
        using Tag = Engine::SerializationInfo::MemberType;
        static constexpr StoredField kFields[] = {
            {"r", Tag::Byte}, {"g", Tag::Byte}, {"b", Tag::Byte}, {"a", Tag::Byte}};
        return kFields;
    }
};

}  // namespace Oskel
