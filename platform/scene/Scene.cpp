/*
 * Snapshots a scene's live roots as raw pointers; ownership stays with the scene.
 */
#include "platform/scene/Scene.h"

#include "platform/scene/SceneObject.h"

namespace Engine {

// Defined here because destroying roots_ needs SceneObject complete.
Scene::~Scene() = default;

std::vector<SceneObject*> Scene::GetRootGameObjects() const {
    std::vector<SceneObject*> roots;
    roots.reserve(roots_.size());
    for (const auto& root : roots_) {
        if (root->IsAlive()) {
            roots.push_back(root.get());
        }
    }
    return roots;
}

}  // namespace Engine
