/*
 * Decides which loader turns a resource file into which engine type, and supplies the built-in
 * loaders for text, pictures and prefabs. Each load runs in two halves: `decode` returns an
 * untyped shared pointer, and `create` of the same loader casts it back to the one type its
 * `decode` made, so the two must change together. Pictures share one decode step, and a sprite
 * takes its texture through the load context, so a texture and a sprite of one file use the same
 * texture object. The registry's mutex is held only while the list is copied, searched or changed;
 * callers get shared pointers and run the loaders outside the lock.
 */
#include "platform/resources/AssetLoaders.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <stdexcept>

#include "platform/json/JsonDocument.h"
#include "platform/log/LogConsole.h"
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
    // Only the folders are cut off here. The loaders pass the path already without its extension,
    // so "NodeImgs/3" gives "3".
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

/// A PNG file checked and measured, its pixels left to decode when the texture is first used.
struct CheckedPng {
    // Both the Texture2D and the Sprite loader cast their decoded pointer to this type.
    PngImage::Info info;
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;
};

// Inspect has to run before the bytes are moved away. It throws for a broken structure, so such a
// file fails in the decode step, before any engine object exists.
std::shared_ptr<const void> DecodePng(const std::string&, std::vector<std::uint8_t> bytes) {
    const PngImage::Info info = PngImage::Inspect(bytes);
    // The file's bytes sit behind their own shared pointer, so handing them to a texture copies a
    // pointer and not the file.
    return std::make_shared<const CheckedPng>(
        CheckedPng{info, std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes))});
}

std::unique_ptr<Texture2D> MakeTexture(const std::string& path, const CheckedPng& png) {
    return std::make_unique<Texture2D>(AssetName(path), png.info.width, png.info.height, png.bytes);
}

// The cast holds because Share is asked for exactly Texture2D. The lambda may capture by reference
// since Share calls it, if at all, before it returns.
Texture2D* SharedTexture(const std::string& file, const std::string& path, const CheckedPng& png,
                         AssetLoadContext& context) {
    return static_cast<Texture2D*>(
        context.Share(file, TypeOf<Texture2D>(), [&] { return MakeTexture(path, png); }));
}

/// The border of a sprite from the file beside its picture ("Panel.png.json": {"border": [left,
/// bottom, right, top]} in pixels). A file that is not that is reported and the sprite has no
/// border, so a typo never costs the picture itself.
Vector4 ReadBorder(const std::string& file, const PngImage::Info& image, AssetLoadContext& context) {
    const std::string sidecar = file + ".json";
    // Every check below throws into the one handler at the end, which adds the file's name to the
    // reason and falls back to no border.
    try {
        const auto bytes = context.ReadCompanion(file, ".json");
        // Having no companion file is the normal case, so it passes without a message.
        if (!bytes) {
            return {};
        }
        std::string parseError;
        const auto parsed = JsonDocument::Parse(
            std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), &parseError);
        if (!parsed) {
            throw std::runtime_error(parseError);
        }
        const auto& json = *parsed;
        if (!json.is_object()) {
            throw std::runtime_error("it is not a JSON object");
        }
        // Unknown keys are refused before "border" is looked up, so a misspelt "boarder" is
        // reported instead of passing for a file without a border.
        for (const auto& [key, value] : json.items()) {
            if (key != "border") {
                throw std::runtime_error("unknown key \"" + key + "\" (only \"border\" is read)");
            }
        }
        // An empty object `{}` is accepted and means no border.
        const auto border = json.find("border");
        if (border == json.end()) {
            return {};
        }
        if (!border->is_array() || border->size() != 4) {
            throw std::runtime_error("\"border\" must be [left, bottom, right, top]");
        }
        float edges[4] = {};
        for (std::size_t i = 0; i < 4; ++i) {
            const auto& edge = (*border)[i];
            // The number test comes first because get<double>() on a string or null would throw
            // the JSON library's own, less helpful error.
            if (!edge.is_number() || !std::isfinite(edge.get<double>()) || edge.get<double>() < 0.0) {
                throw std::runtime_error("\"border\" edges must be pixel widths of 0 or more");
            }
            edges[i] = edge.get<float>();
        }
        // Opposite edges may meet but not overlap. In a picture 64 pixels wide, left 32 and right
        // 32 pass (64), while left 40 and right 30 are refused (70).
        if (edges[0] + edges[2] > static_cast<float>(image.width) ||
            edges[1] + edges[3] > static_cast<float>(image.height)) {
            throw std::runtime_error("the border is wider than the " + std::to_string(image.width) + "x" +
                                     std::to_string(image.height) + " picture");
        }
        return {edges[0], edges[1], edges[2], edges[3]};
    } catch (const std::exception& failure) {
        LogConsole::Error(sidecar + ": " + failure.what() + "; the sprite has no border");
        return {};
    }
}

void AddBuiltIns(std::vector<std::shared_ptr<const AssetLoader>>& loaders) {
    // `type` and `info` must describe the same C++ type: the registry replaces loaders by the
    // first and selects them by the second.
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
            // The bytes are taken over one for one, with no change of encoding or line ends, so
            // NUL bytes in a ".bytes" file survive too.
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
            return LoadedAsset{MakeTexture(path, *static_cast<const CheckedPng*>(decoded.get())), nullptr};
        });
    add(typeid(Sprite), TypeOf<Sprite>(), {".png"}, &DecodePng,
        [](const std::string& file, const std::string& path, const std::shared_ptr<const void>& decoded,
           AssetLoadContext& context) {
            const auto& png = *static_cast<const CheckedPng*>(decoded.get());
            // Share files the texture under this same picture file, so a later load of it as
            // Texture2D returns this object. If the texture was loaded first, the sprite takes
            // that one and `png` only supplies the size.
            Texture2D* texture = SharedTexture(file, path, png, context);
            const Rect whole(0.0f, 0.0f, static_cast<float>(png.info.width),
                             static_cast<float>(png.info.height));
            const Vector4 border = ReadBorder(file, png.info, context);
            return LoadedAsset{std::make_unique<Sprite>(AssetName(path), texture, whole, Vector2{0.5f, 0.5f},
                                                        Sprite::kDefaultPixelsPerUnit, border),
                               nullptr};
        });
    add(
        typeid(SceneObject), TypeOf<SceneObject>(), {".prefab"},
        [](const std::string& file, std::vector<std::uint8_t> bytes) -> std::shared_ptr<const void> {
            // Only the document is parsed here, since this half may run on a worker thread. Scene
            // objects are made in the create step below.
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
            // The tree needs the runtime's asset scene to live in, so without a running engine
            // there is nowhere to build it.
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
            // The template is usable; what it lacks is reported here, once, as it is built.
            for (const std::string& gap : reader.omissions()) {
                LogConsole::Error("Resources: " + gap);
            }
            // The asset scene holds the tree, so `owned` stays null and the cache gets only the
            // root.
            return LoadedAsset{nullptr, root};
        });
}

struct Registry {
    std::mutex mutex;
    std::vector<std::shared_ptr<const AssetLoader>> loaders;
};

// Initialising a function-local static is thread-safe, and the built-ins are added inside it. They
// are therefore in the list before the first Register can take the lock, which puts them first in
// the order.
Registry& TheRegistry() {
    static Registry* registry = [] {
        auto* made = new Registry();  // never destroyed: loads may run while statics are torn down
        AddBuiltIns(made->loaders);
        return made;
    }();
    return *registry;
}

}  // namespace

// Everything is checked and normalised before the lock is taken, so a refused loader leaves the
// registry untouched.
void AssetLoaders::Register(AssetLoader loader) {
    if (!loader.typeInfo) {
        loader.typeInfo = TypeRegistry::Find(loader.type);
    }
    if (!loader.typeInfo || !loader.decode || !loader.create || loader.extensions.empty()) {
        throw std::invalid_argument(
            "AssetLoaders::Register: a loader needs a registered type, extensions, "
            "decode and create");
    }
    // Lookups compare with lower-case text, so ".OGG" has to be stored as ".ogg" to be found. A
    // lone "." is refused by the length test.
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
    // A replacement takes the old loader's place, so the order in which types are tried does not
    // change. A load still holding the old loader keeps it alive through its shared pointer.
    for (auto& existing : registry.loaders) {
        if (existing->type == shared->type) {
            existing = std::move(shared);
            return;
        }
    }
    registry.loaders.push_back(std::move(shared));
}

// Asking for a base type returns the loaders of all registered types derived from it, and callers
// try them in this order.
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

// All() hands over a copy, so the lock is already released while the extensions are compared. The
// comparison is exact: ".PNG" is not known, and the caller must lower it first.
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
