/*
 * Finds or creates the record for a name, loads it when it holds nothing yet, and has it place a
 * copy. The cache is a single map keyed by name alone, and only calls that ask for caching read or
 * fill it. The synchronous path uses a new record for each call, while the asynchronous one may
 * reuse a cached record and skip the load.
 */
#include "framework/shell/KAssetManager.h"

#include "platform/resources/Resources.h"
#include "platform/scene/Transform.h"

namespace Oskel {

std::map<std::string, std::shared_ptr<KAsset>>& KAssetManager::Cache() {
    static std::map<std::string, std::shared_ptr<KAsset>> cachingAssets;
    return cachingAssets;
}

std::shared_ptr<KAsset> KAssetManager::GetAsset(eAssetType asset_type, const std::string& assetName,
                                                bool caching) {
    if (caching) {
        const auto it = Cache().find(assetName);
        if (it != Cache().end()) {
            return it->second;
        }
    }
    auto asset = std::make_shared<KAsset>(asset_type, assetName);
    if (caching) {
        // The kind is fixed by the first cached request: a later one for the same name with
        // another kind gets this record.
        Cache()[assetName] = asset;
    }
    return asset;
}

void KAssetManager::ReleaseAsset(const std::string& assetName) {
    GetAsset(assetName, false)->Release();
}

void KAssetManager::ReleaseCachingAssets() {
    for (auto& [name, asset] : Cache()) {
        asset->Release();
    }
    // Emptied before the unload, so the cache refers to nothing when the engine looks for unused
    // assets. Records still held by a caller or a running task live on.
    Cache().clear();
    Engine::Resources::UnloadUnusedAssets();
}

Engine::SceneObject* KAssetManager::Instantiate(eAssetType asset_type, const std::string& assetName,
                                                const Engine::Vector3& pos, const Engine::Quaternion& rot,
                                                Engine::Transform* parent) {
    if (assetName.empty()) {
        return nullptr;
    }
    std::shared_ptr<KAsset> asset = GetAsset(asset_type, assetName, false);
    if (!asset->IsLoaded()) {
        asset->Load<Engine::SceneObject>();
    }
    return asset->Instantiate(pos, rot, parent);
}

Engine::Task<Engine::SceneObject*> KAssetManager::InstantiateAsync(eAssetType asset_type,
                                                                   std::string assetName, Engine::Vector3 pos,
                                                                   Engine::Quaternion rot,
                                                                   Engine::Transform* parent, bool caching) {
    if (assetName.empty()) {
        co_return nullptr;
    }
    std::shared_ptr<KAsset> asset = GetAsset(asset_type, assetName, caching);
    // The parent may go while the load runs; a weak reference tells.
    Engine::Ref<Engine::Transform> parentRef = parent;
    if (!asset->IsLoaded()) {
        // The local shared pointer keeps the record alive across this wait. An object of the wrong
        // type makes the wait throw, which faults this task.
        co_await asset->LoadAsync<Engine::SceneObject>();
    }
    // A parent that was given but is gone cancels the placement, instead of leaving the copy
    // without a parent. When none was given, the first test is false and placing goes on.
    if (parent && !parentRef) {
        co_return nullptr;
    }
    co_return co_await asset->InstantiateAsync(pos, rot, parentRef.get());
}

Engine::Task<void> KAssetManager::DownloadAllAssets(
    const std::optional<std::vector<std::string>>& downloadAssetKeys) {
    if (downloadAssetKeys) {
        return KAsset::DownloadAllAssets(*downloadAssetKeys);
    }
    return Engine::Task<void>::CompletedTask();
}

}  // namespace Oskel
