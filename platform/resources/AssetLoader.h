#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/scene/Object.h"

namespace Engine {

class SceneObject;
class TypeInfo;

/// What a loader made: an asset the cache owns, or a template tree living in the runtime's asset
/// scene (whose root the cache then keeps).
struct LoadedAsset {
    std::unique_ptr<Object> owned;
    SceneObject* tree = nullptr;
};

/// Lets a loader's main-thread step share other cached assets: a sprite uses the texture cached
/// under its own file, made on the spot when it is not loaded yet.
class AssetLoadContext {
public:
    virtual ~AssetLoadContext() = default;
    /// The cached asset of `type` for `file` (a resource path with extension), or the one `make`
    /// gives, cached from then on.
    virtual Object* Share(const std::string& file, const TypeInfo& type,
                          const std::function<std::unique_ptr<Object>()>& make) = 0;
    /// The bytes of the file named `file` + `suffix` beside the asset's own ("Panel.png.json"),
    /// read under the same rules as assets; nullopt when there is none. Throws std::exception with
    /// a reason when it is there but cannot be read.
    virtual std::optional<std::vector<std::uint8_t>> ReadCompanion(const std::string& file,
                                                                   const std::string& suffix) = 0;
};

/// How one asset type is read from the resource folder. The work is split in two so that
/// asynchronous loads can do the heavy half elsewhere:
/// - `decode` runs on any thread (a worker for LoadAsync): it turns the file's bytes into whatever
///   the second step needs (decoded pixels, a parsed document) and throws std::exception with a
///   reason when the bytes are bad;
/// - `create` runs on the main thread and makes the engine object(s) from that, throwing likewise.
/// `file` is the resource path with its extension ("NodeImgs/3.png"), `path` the one without.
struct AssetLoader {
    std::type_index type = typeid(void);
    const TypeInfo* typeInfo = nullptr;
    /// Lower-case, with the dot, in the order they are tried for a path without an extension.
    std::vector<std::string> extensions;
    std::function<std::shared_ptr<const void>(const std::string& file, std::vector<std::uint8_t> bytes)>
        decode;
    std::function<LoadedAsset(const std::string& file, const std::string& path,
                              const std::shared_ptr<const void>& decoded, AssetLoadContext& context)>
        create;
};

}  // namespace Engine
