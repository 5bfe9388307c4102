/*
 * Keeps one process-wide current scene, set when a scene is enabled, and a table of named child
 * objects for each scene. A group must be added before anything can be attached to it, and
 * clearing the groups takes the attached objects along.
 */
#include "framework/shell/KScene.h"

#include <stdexcept>

#include "platform/reflect/Reflect.h"
#include "platform/scene/Transform.h"

ENGINE_REFLECT_DEFINE(Oskel::KScene);

namespace Oskel {

void KScene::OnEnable() {
    // Disabling does not clear this, so a scene stays current until another takes over or it is
    // destroyed.
    SetCurrent(this);
}

Engine::SceneObject* KScene::AddGroupGameObject(const std::string& groupName) {
    Engine::SceneObject* group = Engine::SceneObject::Create(groupName, transform());
    _groupGameObjects[groupName] = group;
    return group;
}

Engine::SceneObject* KScene::GetGroupGameObject(const std::string& groupName) const {
    const auto it = _groupGameObjects.find(groupName);
    // An entry whose object has been destroyed gives null too, so AttachToGroup reports it as a
    // missing group.
    return it == _groupGameObjects.end() ? nullptr : it->second.get();
}

void KScene::AttachToGroup(const std::string& groupName, Engine::SceneObject* go) {
    Engine::SceneObject* group = GetGroupGameObject(groupName);
    if (!group) {
        throw std::out_of_range("KScene.AttachToGroup: no group named '" + groupName + "' in " + Name());
    }
    if (!go) {
        throw std::invalid_argument("KScene.AttachToGroup: no object to attach to '" + groupName + "'");
    }
    go->transform()->SetParent(group->transform());
}

void KScene::ClearGroups() {
    for (auto& [name, group] : _groupGameObjects) {
        Engine::Object::Destroy(group.get());
    }
    _groupGameObjects.clear();
}

}  // namespace Oskel
