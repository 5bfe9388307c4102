#pragma once

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/scene/SceneObject.h"

namespace Engine {

class Transform;

/// Copies `original` and its whole subtree: names, active flags, layers, tags, transforms and
/// every component. A component's serialized fields (platform/reflect/ObjectReferences.h) are
/// copied; a reference that points into the copied tree, wherever it sits in them (nested records,
/// containers, optionals), is pointed at the copy, every other reference is kept; fields that are
/// not described, or whose type the reflection cannot see into, start from their defaults. The copy's
/// behaviours wake together once the whole tree is built, as a loaded scene does.
///
/// With `parent`, the copy goes under it with the original's local placement; without one, it
/// goes to the root of the active scene at the original's world placement. The copy's root is
/// named like the original followed by "(Clone)". A component type that is not registered with
/// the reflection (or not as a Component) cannot be copied: it is left out with a logged error.
SceneObject* Instantiate(const SceneObject& original, Transform* parent = nullptr);
/// As above, at the given world position and rotation.
SceneObject* Instantiate(const SceneObject& original, const Vector3& position, const Quaternion& rotation,
                         Transform* parent = nullptr);

/// Copies the object `original` sits on (as above) and returns the copy of `original`.
Component* InstantiateComponent(const Component& original, Transform* parent = nullptr);

template <class T>
T* Instantiate(const T& original, Transform* parent = nullptr) {
    static_assert(std::is_base_of_v<Component, T>);
    return static_cast<T*>(InstantiateComponent(original, parent));
}

}  // namespace Engine
