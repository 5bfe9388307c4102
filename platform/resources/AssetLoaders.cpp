#include "platform/resources/AssetLoaders.h"

#include <algorithm>
#include <mutex>
#include <stdexcept>

#include "platform/resources/PngImage.h"
#include "platform/resources/ResourceSceneFiles.h"
#include "platform/resources/Sprite.h"
#include "platform/resources/TextAsset.h"
#include "platform/resources/Texture2D.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneObject.h"
#include "platform/scenefile/SceneFileDocument.h"
#include "platform/scenefile/SceneFileReader.h"

namespace Engine {

namespace {

/// "NodeImgs/3.png" → "3": assets are named like their file, as the editor tools show them.
std::string AssetName(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::shared_ptr<const void> DecodePng(const std::string&, std::vector<std::uint8_t> bytes) {
    return std::make_shared<const PngImage>(PngImage::Decode(bytes));
}

Texture2D* SharedTexture(const std::string& file, const std::string& path, const PngImage& image,
                         AssetLoadContext& context) {
    return static_cast<Texture2D*>(context.Share(file, TypeOf<Texture2D>(), [&] {
        return std::make_unique<Texture2D>(AssetName(path), image.width, image.height, image.pixels);
    }));
}

void AddBuiltIns(std::vector<std::shared_ptr<const AssetLoader>>& loaders) {
    auto add = [&](std::type_index type, const TypeInfo& info, std::vector<std::string> extensions,
                   decltype(AssetLoader::decode) decode, decltype(AssetLoader::create) create) {
        auto loader = std::make_shared<AssetLoader>();
        loader->type = type;
        loader->typeInfo = &info;
        loader->extensions = std::move(extensions);
        loader->decode = std::move(decode);
        loader->create = std::move(create);
        loaders.push_back(std::move(loader));
    };
    add(
        typeid(TextAsset), TypeOf<TextAsset>(), {".txt", ".tsv", ".csv", ".json", ".xml", ".bytes"},
        [](const std::string&, std::vector<std::uint8_t> bytes) -> std::shared_ptr<const void> {
            return std::make_shared<const std::string>(bytes.begin(), bytes.end());
        },
        [](const std::string&, const std::string& path, const std::shared_ptr<const void>& decoded,
           AssetLoadContext&) {
            return LoadedAsset{
                std::make_unique<TextAsset>(AssetName(path), *static_cast<const std::string*>(decoded.get())),
                nullptr};
        });
    add(typeid(Texture2D), TypeOf<Texture2D>(), {".png"}, &DecodePng,
        [](const std::string&, const std::string& path, const std::shared_ptr<const void>& decoded,
           AssetLoadContext&) {
            const auto& image = *static_cast<const PngImage*>(decoded.get());
            return LoadedAsset{
                std::make_unique<Texture2D>(AssetName(path), image.width, image.height, image.pixels),
                nullptr};
        });
    add(typeid(Sprite), TypeOf<Sprite>(), {".png"}, &DecodePng,
        [](const std::string& file, const std::string& path, const std::shared_ptr<const void>& decoded,
           AssetLoadContext& context) {
            const auto& image = *static_cast<const PngImage*>(decoded.get());
            Texture2D* texture = SharedTexture(file, path, image, context);
            const Rect whole(0.0f, 0.0f, static_cast<float>(image.width), static_cast<float>(image.height));
            return LoadedAsset{std::make_unique<Sprite>(AssetName(path), texture, whole), nullptr};
        });
    add(
        typeid(SceneObject), TypeOf<SceneObject>(), {".prefab"},
        [](const std::string& file, std::vector<std::uint8_t> bytes) -> std::shared_ptr<const void> {
            std::string error;
            const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
            auto document = SceneFileDocument::Parse(text, file, error);
            if (!document) {
                throw std::runtime_error(error);
            }
            return document;
        },
        [](const std::string&, const std::string& path, const std::shared_ptr<const void>& decoded,
           AssetLoadContext&) {
            Runtime* runtime = Runtime::Current();
            if (!runtime) {
                throw std::runtime_error("templates need a running engine");
            }
            SceneFileReader reader(ResourceSceneFiles::Sources());
            SceneObject* root = reader.ReadPrefab(*static_cast<const SceneFileDocument*>(decoded.get()),
                                                  runtime->assetScene(), path);
            if (!root) {
                throw std::runtime_error(reader.error());
            }
            return LoadedAsset{nullptr, root};
        });
}

struct Registry {
    std::mutex mutex;
    std::vector<std::shared_ptr<const AssetLoader>> loaders;
};

Registry& TheRegistry() {
    static Registry* registry = [] {
        auto* made = new Registry();  // never destroyed: loads may run while statics are torn down
        AddBuiltIns(made->loaders);
        return made;
    }();
    return *registry;
}

}  // namespace

void AssetLoaders::Register(AssetLoader loader) {
    if (!loader.typeInfo) {
        loader.typeInfo = TypeRegistry::Find(loader.type);
    }
    if (!loader.typeInfo || !loader.decode || !loader.create || loader.extensions.empty()) {
        throw std::invalid_argument(
            "AssetLoaders::Register: a loader needs a registered type, extensions, "
            "decode and create");
    }
    for (std::string& extension : loader.extensions) {
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (extension.size() < 2 || extension.front() != '.') {
            throw std::invalid_argument("AssetLoaders::Register: extension '" + extension +
                                        "' must start with a dot");
        }
    }
    Registry& registry = TheRegistry();
    const std::lock_guard lock(registry.mutex);
    auto shared = std::make_shared<const AssetLoader>(std::move(loader));
    for (auto& existing : registry.loaders) {
        if (existing->type == shared->type) {
            existing = std::move(shared);
            return;
        }
    }
    registry.loaders.push_back(std::move(shared));
}

std::vector<std::shared_ptr<const AssetLoader>> AssetLoaders::For(const TypeInfo& type) {
    Registry& registry = TheRegistry();
    const std::lock_guard lock(registry.mutex);
    std::vector<std::shared_ptr<const AssetLoader>> found;
    for (const auto& loader : registry.loaders) {
        if (loader->typeInfo->IsSameOrDerivedFrom(type)) {
            found.push_back(loader);
        }
    }
    return found;
}

std::vector<std::shared_ptr<const AssetLoader>> AssetLoaders::All() {
    Registry& registry = TheRegistry();
    const std::lock_guard lock(registry.mutex);
    return registry.loaders;
}

bool AssetLoaders::IsKnownExtension(std::string_view extension) {
    for (const auto& loader : All()) {
        for (const std::string& known : loader->extensions) {
            if (known == extension) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace Engine
