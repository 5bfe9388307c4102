/*
 * Loads one named object from the engine's resources and places copies of it in the scene. The
 * synchronous and asynchronous loads clean the name in the same way and hand back the object or
 * nothing; storing and converting it is left to the templates in the class. Asynchronous requests
 * are parked in a list shared by all records, so they outlast the record that started them.
 * Placing works on the stored object, so a load must come first.
 */
#include "framework/shell/KAsset.h"

#include <exception>

#include "framework/shell/KLogger.h"
#include "platform/resources/ResourceRequest.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Instantiate.h"

namespace Oskel {

namespace {

/// The resource folder refuses "." segments; a leading "./" names its root.
std::string ResourcePath(std::string name) {
    // Repeated prefixes go too: "././ui/icon" becomes "ui/icon". A name starting with "../" is
    // left as it is.
    while (name.starts_with("./")) {
        name.erase(0, 2);
    }
    return name;
}

/// Loads in flight: a load nobody holds is dropped, so they stay here until done.
std::vector<Engine::ResourceRequest<Engine::Object>>& PendingLoads() {
    static std::vector<Engine::ResourceRequest<Engine::Object>> pending;
    return pending;
}

}  // namespace

Engine::Object* KAsset::LoadFromResources() const {
    // "Not there" is an ordinary answer here, not an error for the log.
    return Engine::Resources::TryLoad(ResourcePath(_assetName), Engine::TypeOf<Engine::Object>());
}

// Silent, as the synchronous load is: "not there" is an ordinary answer.
void KAsset::StartResourceLoad(std::function<void(Engine::Object*)> done) const {
    auto& pending = PendingLoads();
    // Finished requests are cleared only when the next load starts, so the last ones stay listed
    // until then.
    std::erase_if(pending, [](const auto& request) { return request.IsDone(); });
    const auto& request =
        pending.emplace_back(Engine::Resources::TryLoadAsync<Engine::Object>(ResourcePath(_assetName)));
    // The reference is used before anything else is added to the list, since growing the vector
    // would move its entries.
    request.OnCompleted(std::move(done));
}

Engine::Task<void> KAsset::DownloadAllAssets(const std::vector<std::string>&) {
    return Engine::Task<void>::CompletedTask();
}

Engine::SceneObject* KAsset::Instantiate(const Engine::Vector3& pos, const Engine::Quaternion& rot,
                                         Engine::Transform* parent) {
    if (!_implAsset) {
        return nullptr;
    }
    // Checked before the asset kind, so a loaded object of the wrong type throws for every kind.
    auto* original = dynamic_cast<Engine::SceneObject*>(_implAsset.get());
    if (!original) {
        throw std::bad_cast();
    }
    if (_assetType == eAssetType::EngineResources) {
        return Engine::Instantiate(*original, pos, rot, parent);
    }
    if (_assetType == eAssetType::KBinary) {
        Engine::SceneObject* copy = Engine::Instantiate(*original, pos, rot, parent);
        if (copy) {
            copy->SetActive(true);
        }
        return copy;
    }
    return nullptr;
}

Engine::Task<Engine::SceneObject*> KAsset::InstantiateAsync(const Engine::Vector3& pos,
                                                            const Engine::Quaternion& rot,
                                                            Engine::Transform* parent) {
    if (_assetType != eAssetType::EngineResources && _assetType != eAssetType::KBinary) {
        return Engine::Task<Engine::SceneObject*>::FromResult(nullptr);
    }
    // The copy is made during this call and the task returned is already complete. Errors not
    // derived from std::exception still leave through the call itself.
    try {
        return Engine::Task<Engine::SceneObject*>::FromResult(Instantiate(pos, rot, parent));
    } catch (const std::exception& error) {
        KLogger::WriteError("[KAsset][{0}]{1}", {_assetName, std::string(error.what())});
        return Engine::Task<Engine::SceneObject*>::FromResult(nullptr);
    }
}

}  // namespace Oskel
