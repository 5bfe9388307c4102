#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Engine {

/// The named members a serialization surrogate stores one value as, in the order it adds them:
/// what the object-graph binary format writes for a type that has a surrogate (a name, a type tag
/// and the value, per member), and what the surrogate gets back to rebuild the value.
///
/// Reading a member that is missing or of another type raises BinaryFormatError: the members come
/// from a stream, so a mismatch means the stream is damaged or foreign.
class SerializationInfo {
public:
    /// The type tag written in front of each member's value.
    enum class MemberType : std::uint8_t { Boolean = 1, Byte, Int32, UInt32, Int64, Single, Double, String };
    using Data = std::variant<bool, std::uint8_t, std::int32_t, std::uint32_t, std::int64_t, float, double,
                              std::string>;
    struct Member {
        std::string name;
        Data value;
        MemberType Type() const { return static_cast<MemberType>(value.index() + 1); }
    };

    /// Adds a member; a name added twice is refused with std::invalid_argument (it could not be
    /// fetched back by name).
    void AddValue(std::string_view name, bool value) { Add(name, Data(value)); }
    void AddValue(std::string_view name, std::uint8_t value) { Add(name, Data(value)); }
    void AddValue(std::string_view name, std::int32_t value) { Add(name, Data(value)); }
    void AddValue(std::string_view name, std::uint32_t value) { Add(name, Data(value)); }
    void AddValue(std::string_view name, std::int64_t value) { Add(name, Data(value)); }
    void AddValue(std::string_view name, float value) { Add(name, Data(value)); }
    void AddValue(std::string_view name, double value) { Add(name, Data(value)); }
    void AddValue(std::string_view name, std::string_view value) { Add(name, Data(std::string(value))); }
    /// Without this a string literal would pick the bool overload.
    void AddValue(std::string_view name, const char* value) { AddValue(name, std::string_view(value)); }

    bool GetBoolean(std::string_view name) const { return Get<bool>(name, "a boolean"); }
    std::uint8_t GetByte(std::string_view name) const { return Get<std::uint8_t>(name, "a byte"); }
    std::int32_t GetInt32(std::string_view name) const { return Get<std::int32_t>(name, "a 32-bit integer"); }
    std::uint32_t GetUInt32(std::string_view name) const {
        return Get<std::uint32_t>(name, "an unsigned 32-bit integer");
    }
    std::int64_t GetInt64(std::string_view name) const { return Get<std::int64_t>(name, "a 64-bit integer"); }
    float GetSingle(std::string_view name) const { return Get<float>(name, "a float"); }
    double GetDouble(std::string_view name) const { return Get<double>(name, "a double"); }
    const std::string& GetString(std::string_view name) const { return Get<std::string>(name, "a string"); }

    bool HasMember(std::string_view name) const { return Find(name) != nullptr; }
    const std::vector<Member>& Members() const { return members_; }
    std::size_t MemberCount() const { return members_.size(); }
    /// Forgets every member.
    void Clear() { members_.clear(); }

    /// Same names, types and values in the same order; numbers compared bit for bit, so a NaN
    /// equals the same NaN.
    bool SameAs(const SerializationInfo& other) const;

private:
    void Add(std::string_view name, Data value);
    const Member* Find(std::string_view name) const;
    [[noreturn]] static void Missing(std::string_view name, const char* wanted, const Member* found);

    template <class T>
    const T& Get(std::string_view name, const char* wanted) const {
        const Member* member = Find(name);
        const T* value = member != nullptr ? std::get_if<T>(&member->value) : nullptr;
        if (value == nullptr) {
            Missing(name, wanted, member);
        }
        return *value;
    }

    std::vector<Member> members_;
};

}  // namespace Engine
