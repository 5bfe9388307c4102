#pragma once

#include <map>
#include <string>

#include "platform/reflect/ReflectDeclare.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace Oskel {

/// Base of the logical scenes: sibling sub-trees of one engine scene, switched by the scene
/// manager. A scene is current while its object is active; its enable hook says so.
class KScene : public Engine::Behaviour {
public:
    /// The scene that is active now (none at start, or when its object was destroyed).
    static KScene* Current() { return current_.get(); }
    static void SetCurrent(KScene* scene) { current_ = scene; }

    /// The name of the scene's own object.
    const std::string& Name() const { return sceneObject()->name(); }
    void SetName(std::string name) { sceneObject()->SetName(std::move(name)); }

    /// A new empty child object named `groupName`, stored under that name (an existing entry is
    /// replaced; its object is left alone).
    Engine::SceneObject* AddGroupGameObject(const std::string& groupName);
    Engine::SceneObject* GetGroupGameObject(const std::string& groupName) const;
    /// Puts `go` under the named group's object. A group that does not exist is an error raised to
    /// the caller (std::out_of_range).
    void AttachToGroup(const std::string& groupName, Engine::SceneObject* go);
    /// Destroys every stored group object, then forgets them all.
    void ClearGroups();

protected:
    /// Derived scenes override these and call the base enable hook, which makes this scene current.
    void OnEnable() override;
    void OnDisable() override {}

private:
    static inline Engine::Ref<KScene> current_;
    std::map<std::string, Engine::Ref<Engine::SceneObject>> _groupGameObjects;

    BOOST_DESCRIBE_CLASS(KScene, (Engine::Behaviour), (), (), ())
};

}  // namespace Oskel

ENGINE_REFLECT_DECLARE(Oskel::KScene);
