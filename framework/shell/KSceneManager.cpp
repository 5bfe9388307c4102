/*
 * Registers the KScene components found under the manager's object and shows one at a time, by
 * deactivating the previous scene's object and activating the next. Awake fills the table and
 * hides the scenes other than the start scene; Start then switches to that one. The ChangeScene
 * overloads lead to Switch, which works synchronously, so the task they return is already
 * complete. Which scene is current is held by KScene, not by this class.
 */
#include "framework/shell/KSceneManager.h"

#include <algorithm>

#include "framework/shell/KLogger.h"
#include "framework/shell/KSoundManager.h"
#include "platform/reflect/Reflect.h"
#include "platform/scene/SceneObject.h"

ENGINE_REFLECT_DEFINE(Oskel::KSceneManager);

namespace Oskel {

void KSceneManager::Awake() {
    instance_ = this;
    for (KScene* scene : sceneObject()->GetComponentsInChildren<KScene>(true)) {
        AddScene(scene);
    }
    // Without a start scene the comparison is with null, so each registered scene is deactivated.
    for (const auto& [name, scene] : _scenes) {
        if (scene && scene.get() != _startScene.get()) {
            scene->sceneObject()->SetActive(false);
        }
    }
}

void KSceneManager::Start() {
    if (_startScene) {
        ChangeScene(_startScene.get()).FireAndForget("KSceneManager");
    }
}

void KSceneManager::AddScene(KScene* scene) {
    if (!scene) {
        return;
    }
    const std::string& name = scene->Name();
    const auto it =
        std::find_if(_scenes.begin(), _scenes.end(), [&](const auto& entry) { return entry.first == name; });
    // Overwriting in place keeps the order GetFirstScene relies on: with A and B listed, a second
    // A takes the front position, not the end.
    if (it != _scenes.end()) {
        it->second = scene;  // replaced where it stood, as a keyed table does
    } else {
        _scenes.emplace_back(name, scene);
    }
}

void KSceneManager::RemoveScene(KScene* scene) {
    if (!scene) {
        return;
    }
    const std::string name = scene->Name();
    std::erase_if(_scenes, [&](const auto& entry) { return entry.first == name; });
    Engine::Object::Destroy(scene->sceneObject());
}

KScene* KSceneManager::FindScene(const std::string& key) const {
    for (const auto& [name, scene] : _scenes) {
        if (name == key) {
            return scene.get();
        }
    }
    return nullptr;
}

KScene* KSceneManager::GetFirstScene() const {
    return _scenes.empty() ? nullptr : _scenes.front().second.get();
}

bool KSceneManager::Switch(KScene* scene, const Changed& fun_changed) {
    if (!scene) {
        KLogger::WriteError("NULL scene");
        return false;
    }
    if (scene == KScene::Current()) {
        scene->sceneObject()->SetActive(true);
        return false;
    }
    // Stopped before the new scene is activated, so music started by that activation is not cut
    // off.
    if (KSoundManager* sound = KSoundManager::Instance()) {
        sound->StopBGM();
    }
    if (KScene* current = KScene::Current()) {
        current->sceneObject()->SetActive(false);
    }
    KScene::SetCurrent(scene);
    scene->sceneObject()->SetActive(true);
    // The new scene is already current and active here; an exception from the callback ends up in
    // ChangeScene's task and does not undo the switch.
    if (fun_changed) {
        fun_changed();
    }
    return true;
}

Engine::Task<bool> KSceneManager::ChangeScene(KScene* scene, Changed fun_changed, Progress /*fun_progress*/,
                                              bool /*use_fade*/) {
    try {
        return Engine::Task<bool>::FromResult(Switch(scene, fun_changed));
    } catch (...) {
        return Engine::Task<bool>::FromException(std::current_exception());
    }
}

Engine::Task<bool> KSceneManager::ChangeScene(const std::string& scene_name, Changed fun_changed, Progress,
                                              bool) {
    // An unknown name becomes null here, which Switch logs and answers with false.
    return ChangeScene(FindScene(scene_name), std::move(fun_changed), Progress{}, false);
}

}  // namespace Oskel
