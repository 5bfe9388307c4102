#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Object.h"

namespace Engine {

class SceneObject;
class Transform;

/// Something attached to a scene object. Plain components (Transform, meshes) have no lifecycle;
/// `Behaviour` adds the hooks.
class Component : public Object {
public:
    Component() = default;

    SceneObject* sceneObject() const { return owner_; }
    Transform* transform() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    /// Sibling components, looked up on the owning object.
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInParent(bool includeInactive = false) const;

private:
    friend class SceneObject;
    friend class Runtime;
    SceneObject* owner_ = nullptr;

    BOOST_DESCRIBE_CLASS(Component, (Object), (), (), ())
};

}  // namespace Engine

ENGINE_REFLECT_DECLARE(Engine::Component);
