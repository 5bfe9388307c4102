/*
 * Fills a SceneFileSources with callbacks that answer nested prefab, asset, placeholder and asset
 * path lookups from the resource folder. The first three ask Runtime::Current() at call time, so
 * the table can be built before a runtime exists and keeps no pointer to one.
 */
#include "platform/resources/ResourceSceneFiles.h"

#include "platform/resources/ResourceCache.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Runtime.h"

namespace Engine {

SceneFileSources ResourceSceneFiles::Sources() {
    SceneFileSources sources;
    sources.prefab = [](std::string_view path,
                        SceneFileLookupError& error) -> std::shared_ptr<const SceneFileDocument> {
        Runtime* runtime = Runtime::Current();
        if (!runtime) {
            // Only the reason is set here; `unavailable` stays as the caller had it, so a missing
            // engine is not marked as an absent file.
            error.reason = "reading a nested prefab needs a running engine";
            return nullptr;
        }
        return runtime->Service<ResourceCache>().ReadPrefabDocument(path, error.reason, &error.unavailable);
    };
    sources.asset = [](std::string_view path, const TypeInfo& type, SceneFileLookupError& error) -> Object* {
        Runtime* runtime = Runtime::Current();
        if (!runtime) {
            error.reason = "loading '" + std::string(path) + "' needs a running engine";
            return nullptr;
        }
        return runtime->Service<ResourceCache>().Load(path, type, error.reason, &error.unavailable);
    };
    sources.placeholder = [](const TypeInfo& type) -> Object* {
        Runtime* runtime = Runtime::Current();
        // There is no error to fill here: without a runtime the answer is just null.
        return runtime ? runtime->Service<ResourceCache>().Placeholder(type) : nullptr;
    };
    sources.assetPath = [](const Object* asset) { return Resources::PathOf(asset); };
    return sources;
}

}  // namespace Engine
