#pragma once

#include <functional>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "framework/shell/KScene.h"
#include "platform/core/TypeName.h"
#include "platform/reflect/ReflectDeclare.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/tasks/Task.h"

namespace Oskel {

/// Owns the table of logical scenes (the `KScene`s under its object, keyed by their objects' names)
/// and switches between them by deactivating one sub-tree and activating another.
class KSceneManager : public Engine::Behaviour {
public:
    using Changed = std::function<void()>;
    using Progress = std::function<void(float)>;
    using SceneTable = std::vector<std::pair<std::string, Engine::Ref<KScene>>>;

    /// The manager, set when its component is created.
    static KSceneManager* Instance() { return instance_.get(); }

    /// The registered scenes in the order they were added.
    const SceneTable& Scenes() const { return _scenes; }
    KScene* ActiveScene() const { return KScene::Current(); }
    void SetActiveScene(KScene* scene) { KScene::SetCurrent(scene); }
    KScene* StartScene() const { return _startScene.get(); }

    /// Registers `scene` under its object's name; a second scene of that name replaces the first.
    void AddScene(KScene* scene);
    /// Forgets the scene and destroys its object (nothing for none).
    void RemoveScene(KScene* scene);
    KScene* FindScene(const std::string& key) const;
    KScene* GetFirstScene() const;

    /// Switches to `scene`: the music stops, the current scene's object is deactivated and the new
    /// one's activated, then `fun_changed` runs. False for none ("NULL scene" is logged) and for the
    /// scene that is already current (its object is activated again). The switch is immediate: the
    /// task is complete on return; progress and fade are accepted and have no effect. Callers
    /// usually start it without waiting (FireAndForget logs what it raises).
    Engine::Task<bool> ChangeScene(KScene* scene, Changed fun_changed = {}, Progress fun_progress = {},
                                   bool use_fade = false);
    Engine::Task<bool> ChangeScene(const std::string& scene_name, Changed fun_changed = {},
                                   Progress fun_progress = {}, bool use_fade = false);
    /// By the short class name of T, which is the name of that scene's object.
    template <class T>
    Engine::Task<bool> ChangeScene(Changed fun_changed = {}, Progress fun_progress = {},
                                   bool use_fade = false) {
        return ChangeScene(Engine::ShortTypeName(typeid(T)), std::move(fun_changed), std::move(fun_progress),
                           use_fade);
    }

protected:
    void Awake() override;
    void Start() override;

private:
    bool Switch(KScene* scene, const Changed& fun_changed);

    static inline Engine::Ref<KSceneManager> instance_;
    SceneTable _scenes;
    Engine::Ref<KScene> _startScene;

    BOOST_DESCRIBE_CLASS(KSceneManager, (Engine::Behaviour), (), (), (_startScene))
};

}  // namespace Oskel

ENGINE_REFLECT_DECLARE(Oskel::KSceneManager);
