#pragma once

#include <mutex>

#include "platform/core/TypeName.h"
#include "platform/scene/Object.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneObject.h"
#include "school/BaseBehaviour.h"

namespace Oskel::Pennyroad {

/// Base of the school session's components that live for the whole run (T is the derived
/// component): the first one created, from the scene or by `Instance()`, stays and survives scene
/// loads; a later one destroys its own scene object when it is created. The scene's copy must be
/// on a root object (only roots survive a scene load).
template <class T>
class PersistentSingleton : public BaseBehaviour {
public:
    /// The live instance; when there is none, a new object named after T ("NetworkManager")
    /// carrying a T, kept across scene loads. Null without a running engine (or while it shuts
    /// down).
    static T* Instance() {
        if (T* live = instance.get()) {
            return live;
        }
        // Recursive: T's own creation hook runs inside AddComponent and may ask for the instance.
        std::lock_guard lock(sync());
        if (T* live = instance.get()) {
            return live;
        }
        Engine::Runtime* runtime = Engine::Runtime::Current();
        if (!runtime || !runtime->isPlaying()) {
            return nullptr;
        }
        Engine::SceneObject* holder = Engine::SceneObject::Create(Engine::ShortTypeName(typeid(T)));
        T* made = holder->AddComponent<T>();
        instance = made;
        Engine::Object::DontDestroyOnLoad(holder);
        return made;
    }

    /// A live instance is cached.
    static bool HasInstance() { return static_cast<bool>(instance); }

protected:
    /// The creation hook: the first instance caches itself and survives scene loads; any other
    /// destroys its scene object. Derived classes call it first, then `IsInstance()` says whether
    /// they are the one that stays.
    void Awake() override {
        std::lock_guard lock(sync());
        T* self = dynamic_cast<T*>(this);
        if (!instance) {
            instance = self;
            Engine::Object::DontDestroyOnLoad(sceneObject());
        } else if (instance.get() != self) {
            Engine::Object::Destroy(sceneObject());
        }
    }

    /// This component is the cached instance.
    bool IsInstance() const { return instance.get() == dynamic_cast<const T*>(this); }

private:
    static std::recursive_mutex& sync() {
        static std::recursive_mutex mutex;
        return mutex;
    }
    // A weak reference: an instance whose scene object was destroyed (also by the end of an
    // engine run) reads as none.
    static inline Engine::Ref<T> instance;
};

}  // namespace Oskel::Pennyroad
