#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace Engine {

class Behaviour;
class Scene;
class Transform;

/// A node of the scene graph: a name, a layer, a tag, its own active flag, a Transform, the
/// components attached to it and its children in sibling order. Children and components are owned
/// by their object; root objects are owned by their scene.
class SceneObject : public Object {
public:
    /// Makes a new, active object at the root of the active scene, or under `parent`.
    static SceneObject* Create(std::string name, Transform* parent = nullptr);
    /// The first active object whose name is `name` ("A/B" walks down from a root), or null.
    static SceneObject* Find(std::string_view nameOrPath);

    ~SceneObject() override;

    Transform* transform() const { return transform_; }
    Scene* scene() const { return scene_; }

    bool activeSelf() const { return activeSelf_; }
    /// Active itself and every ancestor active: only then do its behaviours run.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    int layer() const { return layer_; }
    void SetLayer(int layer);
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    /// Attaches a new component of type T; its creation and enable hooks run at once when the
    /// object is active in the hierarchy, or when it first becomes so.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }
    /// Attaches an already made component (used by cloning and by file loaders).
    Component* AddComponent(std::unique_ptr<Component> component);

    template <class T>
    T* GetComponent() const {
        for (const auto& component : components_) {
            if (auto* typed = dynamic_cast<T*>(component.get()); typed && typed->IsAlive()) {
                return typed;
            }
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> result;
        for (const auto& component : components_) {
            if (auto* typed = dynamic_cast<T*>(component.get()); typed && typed->IsAlive()) {
                result.push_back(typed);
            }
        }
        return result;
    }
    /// Calls `visit(T*)` for each live component of type T, in the order attached, without the
    /// list GetComponents makes (per-frame walks). The components must not change meanwhile.
    template <class T, class F>
    void ForEachComponent(F&& visit) const {
        for (const auto& component : components_) {
            if (auto* typed = dynamic_cast<T*>(component.get()); typed && typed->IsAlive()) {
                visit(typed);
            }
        }
    }
    /// This object first, then its subtree depth first (a node before its children, children in
    /// sibling order). Inactive objects are skipped unless `includeInactive`.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        VisitSubtree(includeInactive, [&](const SceneObject& object) {
            found = object.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> result;
        VisitSubtree(includeInactive, [&](const SceneObject& object) {
            for (T* component : object.GetComponents<T>()) {
                result.push_back(component);
            }
            return true;
        });
        return result;
    }
    /// This object, then its ancestors up to the root. Inactive objects are skipped unless
    /// `includeInactive`.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const SceneObject* object = this; object; object = object->parent_) {
            if (includeInactive || object->activeInHierarchy_) {
                if (T* component = object->GetComponent<T>()) {
                    return component;
                }
            }
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInParent(bool includeInactive = false) const {
        std::vector<T*> result;
        for (const SceneObject* object = this; object; object = object->parent_) {
            if (includeInactive || object->activeInHierarchy_) {
                for (T* component : object->GetComponents<T>()) {
                    result.push_back(component);
                }
            }
        }
        return result;
    }

    /// Every live component, in the order attached (the Transform first).
    std::vector<Component*> GetAllComponents() const;

    SceneObject* parent() const { return parent_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    /// The child at `index` in sibling order, or null when out of range.
    SceneObject* GetChild(int index) const;

private:
    friend class Runtime;
    friend class Transform;
    friend class Scene;

    explicit SceneObject(std::string name);

    void Attach(std::unique_ptr<Component> component);

    /// Calls `visit(object)` on this object and its subtree in pre-order, stopping when it returns
    /// false. Inactive objects (and their subtrees) are skipped unless `includeInactive`.
    template <class F>
    bool VisitSubtree(bool includeInactive, F&& visit) const {
        if (!includeInactive && !activeInHierarchy_) {
            return true;
        }
        if (!visit(*this)) {
            return false;
        }
        for (const auto& child : children_) {
            if (child->IsAlive() && !child->VisitSubtree(includeInactive, visit)) {
                return false;
            }
        }
        return true;
    }

    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    Scene* scene_ = nullptr;
    SceneObject* parent_ = nullptr;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<SceneObject>> children_;

    BOOST_DESCRIBE_CLASS(SceneObject, (Object), (), (), ())
};

// The component forms read from the owning object; a detached component finds nothing.
template <class T>
T* Component::GetComponent() const {
    return owner_ ? owner_->GetComponent<T>() : nullptr;
}
template <class T>
std::vector<T*> Component::GetComponents() const {
    return owner_ ? owner_->GetComponents<T>() : std::vector<T*>{};
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner_ ? owner_->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return owner_ ? owner_->GetComponentsInChildren<T>(includeInactive) : std::vector<T*>{};
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return owner_ ? owner_->GetComponentInParent<T>(includeInactive) : nullptr;
}
template <class T>
std::vector<T*> Component::GetComponentsInParent(bool includeInactive) const {
    return owner_ ? owner_->GetComponentsInParent<T>(includeInactive) : std::vector<T*>{};
}

}  // namespace Engine

ENGINE_REFLECT_DECLARE(Engine::SceneObject);
