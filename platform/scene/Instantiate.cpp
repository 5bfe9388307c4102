#include "platform/scene/Instantiate.h"

#include <unordered_map>

#include "platform/log/LogConsole.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Transform.h"

namespace Engine {

namespace {

SceneObject* Run(const SceneObject& original, Transform* parent, const Vector3* position,
                 const Quaternion* rotation) {
    Runtime* runtime = Runtime::Current();
    if (!runtime) {
        LogConsole::Error("Instantiate needs a running engine");
        return nullptr;
    }
    return runtime->Instantiate(original, parent, position, rotation);
}

}  // namespace

SceneObject* Instantiate(const SceneObject& original, Transform* parent) {
    return Run(original, parent, nullptr, nullptr);
}

SceneObject* Instantiate(const SceneObject& original, const Vector3& position, const Quaternion& rotation,
                         Transform* parent) {
    return Run(original, parent, &position, &rotation);
}

Component* InstantiateComponent(const Component& original, Transform* parent) {
    Runtime* runtime = Runtime::Current();
    if (!runtime || !original.sceneObject()) {
        LogConsole::Error("Instantiate needs a running engine and a component on an object");
        return nullptr;
    }
    std::unordered_map<const Object*, Object*> copies;
    if (!runtime->Instantiate(*original.sceneObject(), parent, nullptr, nullptr, &copies)) {
        return nullptr;
    }
    const auto it = copies.find(&original);
    return it == copies.end() ? nullptr : static_cast<Component*>(it->second);
}

}  // namespace Engine
