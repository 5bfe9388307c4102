/*
 * Static entry points for loading assets, which find the current Runtime and pass the work to its
 * ResourceCache service. The cache belongs to the runtime, while the folder setting is shared by
 * the whole process and guarded by a mutex. Without a runtime, each load still gives a definite
 * answer: null, or a request that is already complete.
 */
#include "platform/resources/Resources.h"

#include <mutex>
#include <optional>

#include "platform/log/LogConsole.h"
#include "platform/resources/ResourceCache.h"
#include "platform/resources/ResourceFolder.h"
#include "platform/scene/Runtime.h"

namespace Engine {

namespace {

// An unset `folder` means nobody has chosen or searched yet; an empty path means the search ran
// and found nothing.
struct FolderSetting {
    std::mutex mutex;
    std::optional<std::filesystem::path> folder;
};

// Built on first use, so it is ready even for a call made during static initialisation.
FolderSetting& TheFolder() {
    static FolderSetting setting;
    return setting;
}

ResourceCache* CurrentCache(const char* operation) {
    Runtime* runtime = Runtime::Current();
    if (!runtime) {
        LogConsole::Error(std::string(operation) + " needs a running engine");
        return nullptr;
    }
    return &runtime->Service<ResourceCache>();
}

}  // namespace

void Resources::SetFolder(std::filesystem::path folder) {
    FolderSetting& setting = TheFolder();
    const std::lock_guard lock(setting.mutex);
    setting.folder = std::move(folder);
}

// Returns a copy, because another thread may replace the setting once the lock is released.
std::filesystem::path Resources::Folder() {
    FolderSetting& setting = TheFolder();
    const std::lock_guard lock(setting.mutex);
    if (!setting.folder) {
        // Nobody chose one: the folder the program would find by itself (an empty path when there
        // is none, which every load then reports).
        const auto found = ResourceFolder::Find(ResourceFolder::DefaultSearch(std::nullopt));
        // Storing the empty path too makes a failed search final: it isn't repeated, nor its error
        // logged again, on later calls. Only SetFolder changes the answer afterwards. The lock is
        // held throughout, so threads that arrive together share one search.
        setting.folder = found ? found->path : std::filesystem::path();
    }
    return *setting.folder;
}

Object* Resources::Load(std::string_view path, const TypeInfo& type) {
    std::string error;
    Object* asset = TryLoad(path, type, &error);
    if (!asset) {
        LogConsole::Error("Resources.Load: " + error);
    }
    return asset;
}

// Turns the type index into reflection data, then takes the same route as the overload above,
// which does the logging for a failed load.
Object* Resources::Load(std::string_view path, std::type_index type) {
    const TypeInfo* info = TypeRegistry::Find(type);
    if (!info) {
        LogConsole::Error("Resources.Load: cannot load '" + std::string(path) + "' as " + type.name() +
                          ", a type not registered with the reflection");
        return nullptr;
    }
    return Load(path, *info);
}

Object* Resources::TryLoad(std::string_view path, const TypeInfo& type, std::string* error) {
    std::string reason;
    Object* asset = nullptr;
    if (Runtime* runtime = Runtime::Current()) {
        asset = runtime->Service<ResourceCache>().Load(path, type, reason);
    } else {
        reason = "loading '" + std::string(path) + "' needs a running engine";
    }
    // Success clears the caller's string, so a reused one can't keep the reason of an earlier
    // failure.
    if (error) {
        *error = asset ? std::string() : reason;
    }
    return asset;
}

std::shared_ptr<ResourceRequestState> Resources::LoadAsync(std::string_view path, const TypeInfo& type) {
    if (ResourceCache* cache = CurrentCache("Resources.LoadAsync")) {
        return cache->LoadAsync(path, type, true);
    }
    // Without an engine nothing would ever complete it; it is failed at once instead.
    auto state = std::make_shared<ResourceRequestState>();
    // CurrentCache has already logged the error. Completing with null sets `done`, so IsDone() is
    // true at once and a continuation added later runs immediately.
    state->path = std::string(path);
    state->Complete(nullptr);
    return state;
}

std::shared_ptr<ResourceRequestState> Resources::TryLoadAsync(std::string_view path, const TypeInfo& type) {
    if (Runtime* runtime = Runtime::Current()) {
        return runtime->Service<ResourceCache>().LoadAsync(path, type, false);
    }
    auto state = std::make_shared<ResourceRequestState>();
    state->path = std::string(path);
    // Nothing is logged on this path; the reason travels in the request.
    state->error = "loading '" + std::string(path) + "' needs a running engine";
    state->Complete(nullptr);
    return state;
}

std::size_t Resources::UnloadUnusedAssets() {
    ResourceCache* cache = CurrentCache("Resources.UnloadUnusedAssets");
    return cache ? cache->UnloadUnusedAssets() : 0;
}

// A null asset or no runtime gives an empty string without asking the cache.
std::string Resources::PathOf(const Object* asset) {
    Runtime* runtime = Runtime::Current();
    return runtime && asset ? runtime->Service<ResourceCache>().PathOf(asset) : std::string();
}

void Resources::InstallSceneProvider(Runtime& runtime) {
    // The cache installs the provider when it is made; making it is all that is needed.
    runtime.Service<ResourceCache>();
}

}  // namespace Engine
