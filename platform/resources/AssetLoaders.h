#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/reflect/TypeRegistry.h"
#include "platform/resources/AssetLoader.h"

namespace Engine {

/// The asset types the resource folder can give, by C++ type, each with its file extensions and
/// loader. TextAsset (.txt .tsv .csv .json .xml .bytes), Texture2D and Sprite (.png) and scene-object
/// templates (SceneObject, .prefab) are built in; other systems register theirs (audio clips) at
/// start-up, before the first load that needs them. Thread-safe.
class AssetLoaders {
public:
    /// Adds `loader`, or replaces the one registered for the same type. The type must be
    /// registered with the reflection (typeInfo is filled in from it when null).
    static void Register(AssetLoader loader);

    template <class T>
    static void Register(std::vector<std::string> extensions, decltype(AssetLoader::decode) decode,
                         decltype(AssetLoader::create) create) {
        AssetLoader loader;
        loader.type = typeid(T);
        loader.typeInfo = &TypeOf<T>();
        loader.extensions = std::move(extensions);
        loader.decode = std::move(decode);
        loader.create = std::move(create);
        Register(std::move(loader));
    }

    /// Every loader whose type is `type` or derived from it, in registration order (built-in ones
    /// first). The loaders are never destroyed once registered.
    static std::vector<std::shared_ptr<const AssetLoader>> For(const TypeInfo& type);
    /// Every loader, in registration order.
    static std::vector<std::shared_ptr<const AssetLoader>> All();
    /// True when some loader reads files ending in `extension` (lower-case, with the dot).
    static bool IsKnownExtension(std::string_view extension);
};

}  // namespace Engine
