/*
 * Supplies the callbacks through which scene file code gets nested prefabs, assets and asset
 * paths, each answered by the current runtime's cache or by Resources.
 */
#include "platform/resources/ResourceSceneFiles.h"

#include "platform/resources/ResourceCache.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Runtime.h"

namespace Engine {

SceneFileSources ResourceSceneFiles::Sources() {
    SceneFileSources sources;
    sources.prefab = [](std::string_view path,
                        std::string& error) -> std::shared_ptr<const SceneFileDocument> {
        // Looked up on each call, not when Sources() runs, so the callbacks hold no runtime and
        // can be made before one exists.
        Runtime* runtime = Runtime::Current();
        if (!runtime) {
            error = "reading a nested prefab needs a running engine";
            return nullptr;
        }
        return runtime->Service<ResourceCache>().ReadPrefabDocument(path, error);
    };
    sources.asset = [](std::string_view path, const TypeInfo& type, std::string& error) {
        return Resources::TryLoad(path, type, &error);
    };
    sources.assetPath = [](const Object* asset) { return Resources::PathOf(asset); };
    return sources;
}

}  // namespace Engine
