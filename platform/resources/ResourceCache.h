#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/resources/AssetLoader.h"
#include "platform/resources/ResourceRequest.h"
#include "platform/scene/Ref.h"

namespace Engine {

class Runtime;
class SceneFileDocument;
class SceneObject;
class TypeInfo;

/// The per-runtime state behind Resources: the cache of loaded assets and the loads in flight.
/// Made on first use through Runtime::Service, destroyed with the runtime. It also installs the
/// scene provider that builds Scenes/<name>.scene.
class ResourceCache : public AssetLoadContext {
public:
    explicit ResourceCache(Runtime& runtime);
    ~ResourceCache() override;
    ResourceCache(const ResourceCache&) = delete;
    ResourceCache& operator=(const ResourceCache&) = delete;

    /// Null with the reason in `error` on failure. `unavailable`, when given, tells whether the
    /// file was missing or damaged (not there, unreadable, not decodable) rather than the request
    /// being wrong (a refused path, a file of another type).
    Object* Load(std::string_view path, const TypeInfo& type, std::string& error,
                 bool* unavailable = nullptr);
    /// A failure is logged when `logFailures`, else only kept in the request's `error`.
    std::shared_ptr<ResourceRequestState> LoadAsync(std::string_view path, const TypeInfo& type,
                                                    bool logFailures);
    std::size_t UnloadUnusedAssets();
    std::string PathOf(const Object* asset) const;

    /// The parsed prefab file at `path` ("Prefabs/Dice", extension optional), for nested instances;
    /// `unavailable` as for Load (a file that is not a prefab file at all counts as damaged).
    std::shared_ptr<const SceneFileDocument> ReadPrefabDocument(std::string_view path, std::string& error,
                                                                bool* unavailable = nullptr) const;
    /// What stands in for a picture that cannot be loaded: a magenta Texture2D, or a Sprite of it,
    /// for `type` exactly; null for any other type. Made once per cache, never unloaded, and no
    /// asset of the folder (PathOf gives "", Load never answers it).
    Object* Placeholder(const TypeInfo& type);

    Object* Share(const std::string& file, const TypeInfo& type,
                  const std::function<std::unique_ptr<Object>()>& make) override;
    std::optional<std::vector<std::uint8_t>> ReadCompanion(const std::string& file,
                                                           const std::string& suffix) override;

    /// Number of cached assets (templates included).
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::string file;      ///< resource path with extension
        std::string loadPath;  ///< what PathOf answers
        std::type_index type = typeid(void);
        std::unique_ptr<Object> owned;
        Ref<SceneObject> tree;
        Object* object = nullptr;
    };
    /// A file found for a request.
    struct Resolved {
        std::shared_ptr<const AssetLoader> loader;
        std::string file;  ///< resource path with extension
        std::string path;  ///< resource path without extension
        std::filesystem::path absolute;
        bool extensionGiven = false;
    };

    /// `notFound`, when given, is set when no file of the name exists (as opposed to a refusal).
    bool Resolve(std::string_view path, const TypeInfo& type, Resolved& resolved, std::string& error,
                 bool* notFound = nullptr) const;
    Object* Find(const std::string& file, std::type_index type) const;
    Object* Adopt(const Resolved& resolved, LoadedAsset loaded);
    Object* Create(const Resolved& resolved, const std::shared_ptr<const void>& decoded, std::string& error);
    void FinishAsync(const Resolved& resolved, std::shared_ptr<const void> decoded,
                     const std::string& decodeError, const std::shared_ptr<ResourceRequestState>& state,
                     bool logFailures);
    bool IsReferenced(const Entry& entry) const;
    bool BuildScene(std::string_view name);

    static std::string Key(const std::string& file, std::type_index type);

    Runtime& runtime_;
    std::vector<std::unique_ptr<Entry>> entries_;
    std::unordered_map<std::string, Entry*> byKey_;
    std::unordered_map<const Object*, Entry*> byObject_;
    /// What each request (folder, path, type) last resolved to. Only a cached asset is answered
    /// from it, so the disk is asked again for anything not loaded (a file may appear, go or change
    /// its extension); a scene names the same material or picture hundreds of times.
    std::unordered_map<std::string, Resolved> resolvedRequests_;
    std::unique_ptr<Object> placeholderTexture_;
    std::unique_ptr<Object> placeholderSprite_;
    /// Expires with this cache, so worker results arriving after the runtime ended are dropped.
    std::shared_ptr<ResourceCache*> alive_;
};

}  // namespace Engine
