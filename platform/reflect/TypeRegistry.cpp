/*
 * Keeps one process-wide index of type descriptions, filed by qualified name, simple name and C++
 * type. Registration writes all three maps under an exclusive lock, while lookups read them under
 * a shared one. The name lookup and the full listing first build the primitives, which register
 * themselves here, so that step must come before the lock is taken.
 */
#include "platform/reflect/TypeRegistry.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>

namespace Engine {

namespace {

struct Index {
    std::shared_mutex mutex;
    // A name maps to a list because distinct types may share it. The transparent std::less<> lets
    // a string_view be looked up without building a std::string.
    std::map<std::string, std::vector<const TypeInfo*>, std::less<>> byQualifiedName;
    std::map<std::string, std::vector<const TypeInfo*>, std::less<>> bySimpleName;
    std::unordered_map<std::type_index, const TypeInfo*> byCppType;
};

// Never destroyed, like the types themselves: static destructors may still look types up.
Index& TheIndex() {
    // Made on the first call, so registrations during static initialisation find it ready whatever
    // order the object files start in.
    static Index* index = new Index();
    return *index;
}

// The primitives are known by name even before anything used them. This runs on first lookup, not
// when the index is made, because building a type registers it in the index.
void MakeBuiltInsKnown() {
    static const bool known = [] {
        TypeOf<bool>();
        TypeOf<char>();
        TypeOf<std::int8_t>();
        TypeOf<std::uint8_t>();
        TypeOf<std::int16_t>();
        TypeOf<std::uint16_t>();
        TypeOf<std::int32_t>();
        TypeOf<std::uint32_t>();
        TypeOf<std::int64_t>();
        TypeOf<std::uint64_t>();
        // std::int64_t is an alias of long or long long depending on the platform, so both are
        // listed to cover the one it is not.
        TypeOf<long long>();
        TypeOf<unsigned long long>();
        TypeOf<long>();
        TypeOf<unsigned long>();
        TypeOf<float>();
        TypeOf<double>();
        TypeOf<std::string>();
        return true;
    }();
    (void)known;
}

// Null with `ambiguous` true means several types share the name. An unknown name leaves the flag
// untouched, so the caller must start it at false.
const TypeInfo* Unique(const std::map<std::string, std::vector<const TypeInfo*>, std::less<>>& names,
                       std::string_view name, bool& ambiguous) {
    const auto found = names.find(name);
    if (found == names.end()) {
        return nullptr;
    }
    ambiguous = found->second.size() > 1;
    return ambiguous ? nullptr : found->second.front();
}

}  // namespace

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    MakeBuiltInsKnown();
    if (name.starts_with("::")) {
        name.remove_prefix(2);
    }
    if (name.empty()) {
        return nullptr;
    }
    Index& index = TheIndex();
    std::shared_lock lock(index.mutex);
    bool ambiguous = false;
    if (const TypeInfo* type = Unique(index.byQualifiedName, name, ambiguous)) {
        return type;
    }
    // A clash between qualified names ends the search; simple names are tried only when the
    // qualified name is unknown.
    if (ambiguous) {
        return nullptr;
    }
    return Unique(index.bySimpleName, name, ambiguous);
}

const TypeInfo* TypeRegistry::Find(std::type_index type) {
    Index& index = TheIndex();
    std::shared_lock lock(index.mutex);
    const auto found = index.byCppType.find(type);
    return found == index.byCppType.end() ? nullptr : found->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() {
    MakeBuiltInsKnown();
    Index& index = TheIndex();
    std::vector<const TypeInfo*> types;
    {
        // Only the copying needs the lock; sorting works on the local list.
        std::shared_lock lock(index.mutex);
        types.reserve(index.byCppType.size());
        for (const auto& [cppType, type] : index.byCppType) {
            types.push_back(type);
        }
    }
    std::sort(types.begin(), types.end(), [](const TypeInfo* left, const TypeInfo* right) {
        return left->QualifiedName() < right->QualifiedName();
    });
    return types;
}

// Stores the address, so `type` must outlive the index. Call once per type: a second call would
// list it twice under its name, and Unique would then report it as ambiguous.
void TypeRegistry::Add(const TypeInfo& type) {
    Index& index = TheIndex();
    std::unique_lock lock(index.mutex);
    index.byQualifiedName[type.QualifiedName()].push_back(&type);
    index.bySimpleName[type.Name()].push_back(&type);
    index.byCppType.emplace(type.CppType(), &type);
}

}  // namespace Engine
