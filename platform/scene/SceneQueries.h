#pragma once

#include <vector>

#include "platform/scene/Runtime.h"
#include "platform/scene/SceneObject.h"

namespace Engine {

/// Every live component of type T in the loaded scenes, in hierarchy order. Components on
/// inactive objects only with `includeInactive`.
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> found;
    if (Runtime* runtime = Runtime::Current()) {
        runtime->ForEachObject(includeInactive, [&](SceneObject& object) {
            for (T* component : object.GetComponents<T>()) {
                found.push_back(component);
            }
        });
    }
    return found;
}

/// The first of FindObjectsOfType, or null.
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    const auto all = FindObjectsOfType<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
}

}  // namespace Engine
