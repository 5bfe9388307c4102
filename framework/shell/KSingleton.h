#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "framework/shell/KLogger.h"
#include "platform/core/TypeName.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/SceneQueries.h"

namespace Oskel {

/// Base of the framework's scene singletons (T is the derived component): `Instance()` finds the
/// one in the loaded scenes, or makes one on an object named after T's qualified name
/// ("Oskel.KWindowManager") that survives scene loads. From the application's quit on, it answers
/// none.
template <class T>
class KSingleton : public Engine::Behaviour {
public:
    static T* Instance() {
        Engine::Runtime* runtime = Engine::Runtime::Current();
        if (!runtime || (_appIsClosing && _closingRun == runtime->runId())) {
            return nullptr;
        }
        // Recursive: T's own creation hook may ask for the instance while it is being made.
        std::lock_guard lock(SyncObject());
        if (!_instance || _instanceRun != runtime->runId()) {
            _instance = nullptr;
            _instanceRun = runtime->runId();
            const auto found = Engine::FindObjectsOfType<T>();
            if (!found.empty()) {
                if (found.size() > 1) {
                    KLogger::WriteError("There is more than one " + Engine::ShortTypeName(typeid(T)) +
                                        " in the scene.");
                }
                _instance = found.front();
            } else {
                const std::string name = QualifiedName();
                Engine::SceneObject* holder = Engine::SceneObject::Find(name);
                if (!holder) {
                    holder = Engine::SceneObject::Create(name);
                }
                Engine::Object::DontDestroyOnLoad(holder);
                _instance = holder->AddComponent<T>();
            }
        }
        return _instance.get();
    }

    /// The instance when there is one, without making one.
    static T* Existing() {
        Engine::Runtime* runtime = Engine::Runtime::Current();
        if (!runtime || (_appIsClosing && _closingRun == runtime->runId())) {
            return nullptr;
        }
        if (_instance && _instanceRun == runtime->runId()) {
            return _instance.get();
        }
        return Engine::FindObjectOfType<T>();
    }

protected:
    void OnApplicationQuit() override {
        _appIsClosing = true;
        if (Engine::Runtime* runtime = Engine::Runtime::Current()) {
            _closingRun = runtime->runId();
        }
    }

private:
    static std::recursive_mutex& SyncObject() {
        static std::recursive_mutex mutex;
        return mutex;
    }
    /// "Oskel::KWindowManager" as the framework has always named it: "Oskel.KWindowManager".
    static std::string QualifiedName() {
        std::string name = Engine::DemangledName(typeid(T));
        for (std::size_t at = name.find("::"); at != std::string::npos; at = name.find("::", at)) {
            name.replace(at, 2, ".");
        }
        return name;
    }
    // Static state per closed type. The run ids make a new engine run (a test, a restart) start
    // from a clean slate instead of inheriting the previous run's instance or its quit.
    static inline Engine::Ref<T> _instance;
    static inline std::uint64_t _instanceRun = 0;
    static inline bool _appIsClosing = false;
    static inline std::uint64_t _closingRun = 0;
};

}  // namespace Oskel
