#pragma once

#include <cstddef>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>

namespace Engine {

/// dynamic_cast<T*>(object) for walks over many objects every frame (the UI's). Whether, and at
/// what offset, a dynamic type converts to T is learnt once per type with dynamic_cast itself and
/// remembered, so the walk no longer searches the type hierarchy (comparing type names, as it must
/// across shared libraries) for every object. The answer depends only on the most derived type, so
/// it can never differ from dynamic_cast's. Each thread keeps its own memory.
template <class T, class From>
T* CachedCast(From* object) {
    if (!object) {
        return nullptr;
    }
    static constexpr std::ptrdiff_t kNone = -1;
    thread_local std::unordered_map<const std::type_info*, std::ptrdiff_t> offsets;
    // Walks meet the same type many times in a row (a tree of rectangles): the last answer first.
    thread_local const std::type_info* lastType = nullptr;
    thread_local std::ptrdiff_t lastOffset = kNone;
    const std::type_info* type = &typeid(*object);
    if (type != lastType) {
        auto found = offsets.find(type);
        if (found == offsets.end()) {
            T* cast = dynamic_cast<T*>(object);
            const std::ptrdiff_t offset =
                cast ? reinterpret_cast<const char*>(cast) - reinterpret_cast<const char*>(object) : kNone;
            found = offsets.emplace(type, offset).first;
        }
        lastType = type;
        lastOffset = found->second;
    }
    if (lastOffset == kNone) {
        return nullptr;
    }
    using Bytes = std::conditional_t<std::is_const_v<From>, const char*, char*>;
    return reinterpret_cast<T*>(reinterpret_cast<Bytes>(object) + lastOffset);
}

}  // namespace Engine
