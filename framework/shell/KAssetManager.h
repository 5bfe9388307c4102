/*
 * Offers loading and placing of assets by name, as static functions over one shared cache. The
 * overloads fill in a default kind, position or rotation and end in a few full forms, which get a
 * record, load through it and place a copy. The typed forms then turn the placed object into the
 * component asked for. Loading by name goes to the resources again even for a cached record,
 * whereas placing loads only when the record is still empty.
 */
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/shell/KAsset.h"
#include "framework/shell/eAssetType.h"

namespace Oskel {

/// Turns asset names into loaded objects and templates into placed copies, through KAsset records
/// that may be kept in a cache by name. Overloads without a kind use `DefaultAssetType`, which
/// starts as AddressableAsset (loads nothing): the application sets it to EngineResources.
/// Main thread only.
class KAssetManager {
public:
    // There is no state per object: everything goes through static members.
    KAssetManager() = delete;

    // Read at each call, so a change affects later calls only; records already cached keep the
    // kind they were made with.
    static inline eAssetType DefaultAssetType = eAssetType::AddressableAsset;

    /// The cached record for the name when `caching` and there is one (whatever its kind), else a
    /// new unloaded record, cached when `caching`.
    static std::shared_ptr<KAsset> GetAsset(eAssetType asset_type, const std::string& assetName,
                                            bool caching = false);
    static std::shared_ptr<KAsset> GetAsset(const std::string& assetName, bool caching = false) {
        return GetAsset(DefaultAssetType, assetName, caching);
    }

    template <class T>
    static T* Load(eAssetType asset_type, const std::string& assetName, bool caching = false) {
        // The temporary record lives until the end of this statement. Without caching it is gone
        // afterwards, and the caller holds a plain pointer that does not own the object.
        return GetAsset(asset_type, assetName, caching)->Load<T>();
    }
    template <class T>
    static T* Load(const std::string& assetName, bool caching = false) {
        return Load<T>(DefaultAssetType, assetName, caching);
    }

    /// The task keeps the record alive until the load is done.
    template <class T>
    static Engine::Task<T*> LoadAsync(eAssetType asset_type, std::string assetName, bool caching = false) {
        // The name is taken by value and the record is held in the coroutine, so both outlive the
        // caller's own variables. If the record went early, the finished load would not be stored
        // in it.
        std::shared_ptr<KAsset> asset = GetAsset(asset_type, assetName, caching);
        co_return co_await asset->LoadAsync<T>();
    }
    template <class T>
    static Engine::Task<T*> LoadAsync(std::string assetName, bool caching = false) {
        // Not a coroutine itself: the default kind is read at the call, not when the load
        // finishes.
        return LoadAsync<T>(DefaultAssetType, std::move(assetName), caching);
    }

    static void ReleaseAsset(const std::string& assetName);
    /// Releases and forgets every cached record, then lets the engine free what nothing uses.
    static void ReleaseCachingAssets();
    // Counts records, loaded or not: a cached request whose load found nothing still adds one.
    static std::size_t CachedCount() { return Cache().size(); }

    static Engine::SceneObject* Instantiate(eAssetType asset_type, const std::string& assetName,
                                            const Engine::Vector3& pos, const Engine::Quaternion& rot,
                                            Engine::Transform* parent = nullptr);
    template <class T>
    static T* Instantiate(eAssetType asset_type, const std::string& assetName, const Engine::Vector3& pos,
                          const Engine::Quaternion& rot, Engine::Transform* parent = nullptr) {
        // T cannot be deduced from the arguments, so this call without a template argument picks
        // the untyped overload and does not recurse.
        Engine::SceneObject* go = Instantiate(asset_type, assetName, pos, rot, parent);
        // A null result does not prove that nothing was placed. If the copy has no such component,
        // it stays in the scene and the caller gets no pointer to it.
        return ComponentOf<T>(go);
    }
    template <class T>
    static T* Instantiate(eAssetType asset_type, const std::string& assetName) {
        // Placed at the zero vector, unrotated and without a parent.
        return Instantiate<T>(asset_type, assetName, Engine::Vector3(), Engine::Quaternion::identity);
    }
    template <class T>
    static T* Instantiate(const std::string& assetName, const Engine::Vector3& pos,
                          const Engine::Quaternion& rot, Engine::Transform* parent = nullptr) {
        return Instantiate<T>(DefaultAssetType, assetName, pos, rot, parent);
    }
    template <class T>
    static T* Instantiate(const std::string& assetName) {
        return Instantiate<T>(DefaultAssetType, assetName);
    }

    // Everything is passed by value because the work may be suspended: references to a caller's
    // temporaries would be dangling when it resumes. The parent is a raw pointer, so the body
    // watches it through a weak reference.
    static Engine::Task<Engine::SceneObject*> InstantiateAsync(eAssetType asset_type, std::string assetName,
                                                               Engine::Vector3 pos, Engine::Quaternion rot,
                                                               Engine::Transform* parent = nullptr,
                                                               bool caching = false);
    static Engine::Task<Engine::SceneObject*> InstantiateAsync(eAssetType asset_type, std::string assetName) {
        // The short form leaves caching off, so each call makes its own record and loads again.
        return InstantiateAsync(asset_type, std::move(assetName), Engine::Vector3(),
                                Engine::Quaternion::identity);
    }
    static Engine::Task<Engine::SceneObject*> InstantiateAsync(std::string assetName, Engine::Vector3 pos,
                                                               Engine::Quaternion rot,
                                                               Engine::Transform* parent = nullptr,
                                                               bool caching = false) {
        return InstantiateAsync(DefaultAssetType, std::move(assetName), pos, rot, parent, caching);
    }
    static Engine::Task<Engine::SceneObject*> InstantiateAsync(std::string assetName) {
        return InstantiateAsync(DefaultAssetType, std::move(assetName));
    }
    template <class T>
    static Engine::Task<T*> InstantiateAsync(eAssetType asset_type, std::string assetName,
                                             Engine::Vector3 pos, Engine::Quaternion rot,
                                             Engine::Transform* parent = nullptr, bool caching = false) {
        // Null arrives here for an empty name, for an asset that was not found and for a parent
        // lost during the load; it is passed on as null. A fault of the inner task is rethrown by
        // this wait and faults the typed task too.
        Engine::Ref<Engine::SceneObject> go =
            co_await InstantiateAsync(asset_type, std::move(assetName), pos, rot, parent, caching);
        co_return ComponentOf<T>(go.get());
    }
    template <class T>
    static Engine::Task<T*> InstantiateAsync(eAssetType asset_type, std::string assetName) {
        // T is named explicitly to stay on the typed path; without it the untyped overload would
        // be chosen and the result would not convert.
        return InstantiateAsync<T>(asset_type, std::move(assetName), Engine::Vector3(),
                                   Engine::Quaternion::identity);
    }
    template <class T>
    static Engine::Task<T*> InstantiateAsync(std::string assetName, Engine::Vector3 pos,
                                             Engine::Quaternion rot, Engine::Transform* parent = nullptr,
                                             bool caching = false) {
        return InstantiateAsync<T>(DefaultAssetType, std::move(assetName), pos, rot, parent, caching);
    }
    template <class T>
    static Engine::Task<T*> InstantiateAsync(std::string assetName) {
        return InstantiateAsync<T>(DefaultAssetType, std::move(assetName));
    }

    static Engine::Task<void> DownloadAllAssets(
        const std::optional<std::vector<std::string>>& downloadAssetKeys);
    // Stays 0 even after DownloadAllAssets has completed, so wait on its task and not for this to
    // reach an end value.
    static float GetDownloadPercent() { return 0.0f; }

private:
    template <class T>
    static T* ComponentOf(Engine::SceneObject* go) {
        if (!go) {
            return nullptr;
        }
        // A scene object is not its own component, so asking for it returns it directly. The
        // choice is made at compile time, and GetComponent is not instantiated for that type.
        if constexpr (std::is_same_v<T, Engine::SceneObject>) {
            return go;
        } else {
            return go->GetComponent<T>();
        }
    }
    // Hands out the one shared map by reference, so changes through it are seen by every caller.
    // It has no lock.
    static std::map<std::string, std::shared_ptr<KAsset>>& Cache();
};

}  // namespace Oskel
