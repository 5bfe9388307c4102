/*
 * Gives each object a unique id and the shared handle that weak references read, and registers the
 * engine base classes with the reflection. The static calls forward to the current Runtime, which
 * owns the pending destructions and scenes; with none, they log an error and change nothing.
 */
#include "platform/scene/Object.h"

#include <atomic>

#include "platform/log/LogConsole.h"
#include "platform/reflect/Reflect.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Component.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

ENGINE_REFLECT_DEFINE(Engine::Object);
ENGINE_REFLECT_DEFINE(Engine::Component);
ENGINE_REFLECT_DEFINE(Engine::Behaviour);
ENGINE_REFLECT_DEFINE(Engine::Transform);
ENGINE_REFLECT_DEFINE(Engine::SceneObject);

namespace Engine {

namespace {
// Counts from 1, so the first two objects get 1 and 2. Relaxed order is enough: ids only need to
// be distinct.
std::atomic<InstanceId> nextInstanceId{1};
}

Object::Object() : Object(std::string()) {}

Object::Object(std::string name)
    : id_(nextInstanceId.fetch_add(1, std::memory_order_relaxed)),
      name_(std::move(name)),
      handle_(std::make_shared<ObjectHandle>(ObjectHandle{this})) {}

Object::~Object() {
    // References share the handle and can outlive the object; without this, one deleted without a
    // destroy call would leave them dangling.
    handle_->object = nullptr;
}

namespace {
Runtime* RequireRuntime(const char* operation) {
    Runtime* runtime = Runtime::Current();
    if (!runtime) {
        LogConsole::Error(std::string(operation) + " needs a running engine");
    }
    return runtime;
}
}  // namespace

void Object::Destroy(Object* object, float delaySeconds) {
    if (Runtime* runtime = RequireRuntime("Destroy")) {
        runtime->Destroy(object, delaySeconds);
    }
}

void Object::DestroyImmediate(Object* object) {
    if (Runtime* runtime = RequireRuntime("DestroyImmediate")) {
        runtime->DestroyImmediate(object);
    }
}

void Object::DontDestroyOnLoad(Object* object) {
    Runtime* runtime = RequireRuntime("DontDestroyOnLoad");
    if (!runtime || !object || !object->IsAlive()) {
        return;
    }
    SceneObject* sceneObject = dynamic_cast<SceneObject*>(object);
    // A component stands for the object it sits on; anything else, such as an asset, is ignored.
    if (!sceneObject) {
        if (auto* component = dynamic_cast<Component*>(object)) {
            sceneObject = component->sceneObject();
        }
    }
    if (sceneObject) {
        runtime->DontDestroyOnLoad(*sceneObject);
    }
}

}  // namespace Engine
