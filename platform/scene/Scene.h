#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Engine {

class SceneObject;

/// An engine scene: a named set of root objects, loaded and unloaded as a whole. The runtime keeps
/// the active scene and a scene for objects marked to survive loads.
class Scene {
public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    /// False while a load is still building the scene: its objects are not yet active.
    bool isLoaded() const { return loaded_; }
    std::vector<SceneObject*> GetRootGameObjects() const;
    int rootCount() const { return static_cast<int>(roots_.size()); }

private:
    friend class Runtime;
    friend class Transform;
    std::string name_;
    bool loaded_ = true;
    std::vector<std::unique_ptr<SceneObject>> roots_;
};

}  // namespace Engine
