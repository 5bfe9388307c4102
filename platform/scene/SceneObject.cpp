/*
 * Gives scene objects their creation, name lookup and component access, while leaving changes of
 * structure and activity to the current Runtime. Create, SetActive and Attach fetch that runtime
 * on each call: without one, Create logs and returns null, and the other two change nothing.
 * Lookups hand back raw pointers, so callers never take ownership.
 */
#include "platform/scene/SceneObject.h"

#include <string>

#include "platform/log/LogConsole.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"

namespace Engine {

SceneObject::SceneObject(std::string name) : Object(std::move(name)) {}

SceneObject::~SceneObject() {
    // Children go before components, so no child outlives the transform it hangs from.
    children_.clear();
    components_.clear();
}

SceneObject* SceneObject::Create(std::string name, Transform* parent) {
    Runtime* runtime = Runtime::Current();
    if (!runtime) {
        LogConsole::Error("SceneObject::Create('" + name + "') needs a running engine");
        return nullptr;
    }
    return runtime->CreateObject(std::move(name), parent);
}

SceneObject* SceneObject::Find(std::string_view nameOrPath) {
    Runtime* runtime = Runtime::Current();
    if (!runtime || nameOrPath.empty()) {
        return nullptr;
    }
    const auto slash = nameOrPath.find('/');
    SceneObject* found = nullptr;
    if (slash == std::string_view::npos) {
        // The visit cannot stop early, so the !found test keeps the first match in hierarchy
        // order; passing false leaves inactive subtrees out.
        runtime->ForEachObject(false, [&](SceneObject& object) {
            if (!found && object.name() == nameOrPath) {
                found = &object;
            }
        });
        return found;
    }
    // A path starts at a root ("/A/B" and "A/B" alike) and must be active all the way down.
    std::string_view path = nameOrPath.front() == '/' ? nameOrPath.substr(1) : nameOrPath;
    // "/A/B/C" splits into root "A" and rest "B/C". "/A" has no further slash, so rest stays empty
    // and the root itself is the target.
    const auto first = path.find('/');
    const std::string_view rootName = path.substr(0, first);
    const std::string_view rest =
        first == std::string_view::npos ? std::string_view() : path.substr(first + 1);
    for (Scene* scene : runtime->scenes()) {
        for (SceneObject* root : scene->GetRootGameObjects()) {
            if (root->name() != rootName || !root->activeInHierarchy()) {
                continue;
            }
            // A same-named root that lacks the rest of the path does not end the search; the next
            // root is tried.
            Transform* target = rest.empty() ? root->transform() : root->transform()->Find(rest);
            if (target && target->sceneObject()->activeInHierarchy()) {
                return target->sceneObject();
            }
        }
    }
    return nullptr;
}

void SceneObject::SetActive(bool active) {
    if (Runtime* runtime = Runtime::Current()) {
        runtime->SetActive(*this, active);
    }
}

void SceneObject::SetLayer(int layer) {
    // A rejected value such as 32 leaves the previous layer in place.
    if (layer < 0 || layer > 31) {
        LogConsole::Error("Layer " + std::to_string(layer) + " of '" + name() + "' is outside 0..31");
        return;
    }
    layer_ = layer;
}

Component* SceneObject::AddComponent(std::unique_ptr<Component> component) {
    // Taken before the move, which leaves component null.
    Component* raw = component.get();
    Attach(std::move(component));
    return raw && raw->sceneObject() == this ? raw : nullptr;
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
    if (!IsAlive()) {
        LogConsole::Error("AddComponent on a destroyed object");
        return;
    }
    if (Runtime* runtime = Runtime::Current()) {
        runtime->Attach(*this, std::move(component));
    }
}

std::vector<Component*> SceneObject::GetAllComponents() const {
    std::vector<Component*> result;
    result.reserve(components_.size());
    for (const auto& component : components_) {
        // Destroyed components can still sit in components_, so the result may be shorter than
        // that list.
        if (component->IsAlive()) {
            result.push_back(component.get());
        }
    }
    return result;
}

SceneObject* SceneObject::GetChild(int index) const {
    // The size is cast to int so that a negative index compares as signed and yields null.
    if (index < 0 || index >= static_cast<int>(children_.size())) {
        return nullptr;
    }
    return children_[static_cast<std::size_t>(index)].get();
}

}  // namespace Engine
