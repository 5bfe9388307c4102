/*
 * Keeps a surrogate's members in a list in the order they were added and finds them by a linear
 * search on the name. Add uses Find to keep names unique, and the typed getters use it too, ending
 * in Missing when the name or the type does not fit. SameAs compares two lists position by
 * position, so order matters there though not for lookup.
 */
#include "platform/io/SerializationInfo.h"

#include <bit>
#include <stdexcept>

#include "platform/io/BinaryReader.h"

namespace Engine {

void SerializationInfo::Add(std::string_view name, Data value) {
    if (Find(name) != nullptr) {
        throw std::invalid_argument("SerializationInfo: the member '" + std::string(name) +
                                    "' is added twice");
    }
    members_.push_back(Member{std::string(name), std::move(value)});
}

// The pointer leads into members_, so it holds only until a member is added or the list is
// cleared.
const SerializationInfo::Member* SerializationInfo::Find(std::string_view name) const {
    for (const Member& member : members_) {
        if (member.name == name) {
            return &member;
        }
    }
    return nullptr;
}

// A null `found` means that the name is absent; otherwise the member exists with another type.
// Both cases throw, which lets Get dereference its pointer after the call.
void SerializationInfo::Missing(std::string_view name, const char* wanted, const Member* found) {
    if (found == nullptr) {
        throw BinaryFormatError("the stream has no member '" + std::string(name) + "' (" + wanted + ")");
    }
    throw BinaryFormatError("the stream's member '" + std::string(name) + "' is not " + wanted);
}

bool SerializationInfo::SameAs(const SerializationInfo& other) const {
    if (members_.size() != other.members_.size()) {
        return false;
    }
    for (std::size_t i = 0; i < members_.size(); ++i) {
        const Member& a = members_[i];
        const Member& b = other.members_[i];
        // Equal variant indexes mean equal types, which the std::get in the visitor below relies
        // on.
        if (a.name != b.name || a.value.index() != b.value.index()) {
            return false;
        }
        const bool same = std::visit(
            [&](const auto& left) {
                using T = std::decay_t<decltype(left)>;
                const T& right = std::get<T>(b.value);
                if constexpr (std::is_same_v<T, float>) {
                    // Comparing bits also tells 0.0 from -0.0, which == would call equal.
                    return std::bit_cast<std::uint32_t>(left) == std::bit_cast<std::uint32_t>(right);
                } else if constexpr (std::is_same_v<T, double>) {
                    return std::bit_cast<std::uint64_t>(left) == std::bit_cast<std::uint64_t>(right);
                } else {
                    return left == right;
                }
            },
            a.value);
        if (!same) {
            return false;
        }
    }
    return true;
}

}  // namespace Engine
