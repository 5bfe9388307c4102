#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "framework/events/KEventHandler.h"
#include "framework/shell/eAssetType.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Object.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "platform/tasks/Task.h"
#include "platform/tasks/TaskCompletionSource.h"

namespace Engine {
class Transform;
}

namespace Oskel {

/// One named asset: its source kind, its name, and the object loaded for it. Only the engine's
/// resource folder is read; every other kind loads nothing and reports no error. Main thread only.
class KAsset {
public:
    KAsset(eAssetType asset_type, std::string assetName)
        : _assetType(asset_type), _assetName(std::move(assetName)) {}

    const std::string& AssetName() const { return _assetName; }
    eAssetType AssetType() const { return _assetType; }
    bool IsLoaded() const { return static_cast<bool>(_implAsset); }
    Engine::Object* ImplAsset() const { return _implAsset.get(); }

    /// Loads (again) and converts to T; std::bad_cast when the object found is not a T. Loads typed
    /// as something that can hold a scene object announce the result as "OnGameObjectAssetLoaded".
    template <class T>
    T* Load() {
        T* result = nullptr;
        if (_assetType == eAssetType::EngineResources) {
            _implAsset = LoadFromResources();
            result = Convert<T>(_implAsset.get());
        }
        Announce(result);
        return result;
    }

    /// As Load, through the engine's asynchronous load; the task completes on the main thread during
    /// a frame, and faults with std::bad_cast on a type mismatch.
    template <class T>
    Engine::Task<T*> LoadAsync() {
        if (_assetType != eAssetType::EngineResources) {
            Announce(static_cast<T*>(nullptr));
            return Engine::Task<T*>::FromResult(nullptr);
        }
        Engine::TaskCompletionSource<T*> completion;
        std::shared_ptr<bool> alive = alive_;
        StartResourceLoad([this, alive, completion](Engine::Object* loaded) {
            try {
                // Stored before converting, as the synchronous load does: a record asked for as
                // the wrong type still holds what was loaded, so later calls find it loaded.
                if (*alive) {
                    _implAsset = loaded;
                }
                T* result = Convert<T>(loaded);
                Announce(result);
                completion.TrySetResult(result);
            } catch (...) {
                completion.TrySetException(std::current_exception());
            }
        });
        return completion.Task();
    }

    /// Always 0 and false: the resource folder reports no progress.
    float GetLoadProgress() const { return 0.0f; }
    bool IsLoadDone() const { return false; }
    /// Nothing to do: loaded objects are freed by the engine's unload of unused assets.
    void Release() {}

    static bool AddressableResourceExists(const std::string&) { return false; }
    /// No remote catalogue here: completes at once.
    static Engine::Task<void> DownloadAllAssets(const std::vector<std::string>& keys);
    static float GetDownloadPercent() { return 0.0f; }

    /// A copy of the loaded template; null when nothing is loaded or the kind cannot be placed.
    /// std::bad_cast when the loaded object is not a scene object.
    Engine::SceneObject* Instantiate(const Engine::Vector3& pos, const Engine::Quaternion& rot,
                                     Engine::Transform* parent);
    /// As Instantiate, but a failure is logged and completes empty.
    Engine::Task<Engine::SceneObject*> InstantiateAsync(const Engine::Vector3& pos,
                                                        const Engine::Quaternion& rot,
                                                        Engine::Transform* parent);

    ~KAsset() { *alive_ = false; }
    KAsset(const KAsset&) = delete;
    KAsset& operator=(const KAsset&) = delete;

private:
    template <class T>
    static T* Convert(Engine::Object* loaded) {
        if (!loaded) {
            return nullptr;
        }
        T* result = dynamic_cast<T*>(loaded);
        if (!result) {
            throw std::bad_cast();
        }
        return result;
    }
    template <class T>
    static void Announce(T* result) {
        if constexpr (std::is_base_of_v<T, Engine::SceneObject>) {
            KEventHandler::ExecuteEvent<T*>("OnGameObjectAssetLoaded", result);
        }
    }
    Engine::Object* LoadFromResources() const;
    void StartResourceLoad(std::function<void(Engine::Object*)> done) const;

    eAssetType _assetType;
    std::string _assetName;
    Engine::Ref<Engine::Object> _implAsset;
    /// Cleared when the record goes, so a load finishing later does not write into it.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace Oskel
