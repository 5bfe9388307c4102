/*
 * Defines how a material is copied and how .mat files become materials. Loading runs in two steps:
 * ParseMaterial turns the bytes into a MaterialFile, starting from its defaults and rejecting
 * unknown keys and wrong types, and the second loader function builds the Material from it, named
 * after the file. The texture is not among the keys a file can hold, so it is not set here.
 */
#include "platform/render/Material.h"

#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/reflect/Reflect.h"
#include "platform/resources/AssetLoaders.h"

ENGINE_REFLECT_DEFINE(Engine::RenderMode);
ENGINE_REFLECT_DEFINE(Engine::Material);

namespace Engine {

// Fields outside the constructor are copied by hand, so a setting added to Material needs a line
// here too. The Ref is copied, so both materials name the same texture.
std::unique_ptr<Material> Material::Clone() const {
    auto copy = std::make_unique<Material>(name() + " (Instance)", color, renderMode);
    copy->mainTexture = mainTexture;
    copy->mainTextureScale = mainTextureScale;
    copy->mainTextureOffset = mainTextureOffset;
    return copy;
}

namespace {

/// The settings of a .mat file, checked on the loading thread.
struct MaterialFile {
    Color color = Color::white;
    RenderMode renderMode = RenderMode::Opaque;
    Vector2 scale{1.0f, 1.0f};
    Vector2 offset{0.0f, 0.0f};
};

// Both limits are allowed sizes: 3 and 4 make the message say "3 to 4 numbers", equal limits of 2
// just "2 numbers".
std::vector<float> Numbers(const nlohmann::json& value, std::size_t minimum, std::size_t maximum,
                           const char* key) {
    if (!value.is_array() || value.size() < minimum || value.size() > maximum) {
        throw std::runtime_error(std::string("\"") + key + "\" must be an array of " +
                                 std::to_string(minimum) +
                                 (minimum == maximum ? "" : " to " + std::to_string(maximum)) + " numbers");
    }
    std::vector<float> numbers;
    for (const auto& element : value) {
        if (!element.is_number()) {
            throw std::runtime_error(std::string("\"") + key + "\" holds something that is not a number");
        }
        numbers.push_back(element.get<float>());
    }
    return numbers;
}

MaterialFile ParseMaterial(const std::vector<std::uint8_t>& bytes) {
    const auto document = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        throw std::runtime_error("a material file is a JSON object");
    }
    MaterialFile file;
    for (const auto& [key, value] : document.items()) {
        if (key == "color") {
            const auto c = Numbers(value, 3, 4, "color");
            // Alpha may be left out: [1, 0, 0] becomes (1, 0, 0, 1).
            file.color = Color(c[0], c[1], c[2], c.size() == 4 ? c[3] : 1.0f);
        } else if (key == "renderMode") {
            // A value that is not a string becomes an empty one and so ends in the same error as
            // an unknown mode.
            const std::string mode = value.is_string() ? value.get<std::string>() : std::string();
            if (mode == "Opaque") {
                file.renderMode = RenderMode::Opaque;
            } else if (mode == "Transparent") {
                file.renderMode = RenderMode::Transparent;
            } else {
                throw std::runtime_error("\"renderMode\" is \"Opaque\" or \"Transparent\"");
            }
        } else if (key == "mainTextureScale" || key == "mainTextureOffset") {
            const auto v = Numbers(value, 2, 2, key.c_str());
            (key == "mainTextureScale" ? file.scale : file.offset) = Vector2(v[0], v[1]);
        } else {
            throw std::runtime_error("unknown key \"" + key + "\" in a material file");
        }
    }
    return file;
}

// "wood/Oak.mat" gives "Oak.mat"; the extension stays in the name.
std::string LastPart(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The resource folder learns about material files from here, during start-up.
const bool registeredLoader = [] {
    // What the first function returns as shared_ptr<const void> must be the type the second casts
    // to.
    AssetLoaders::Register<Material>(
        {".mat"},
        [](const std::string&, std::vector<std::uint8_t> bytes) -> std::shared_ptr<const void> {
            return std::make_shared<const MaterialFile>(ParseMaterial(bytes));
        },
        [](const std::string&, const std::string& path, const std::shared_ptr<const void>& decoded,
           AssetLoadContext&) {
            const auto& file = *static_cast<const MaterialFile*>(decoded.get());
            auto material = std::make_unique<Material>(LastPart(path), file.color, file.renderMode);
            material->mainTextureScale = file.scale;
            material->mainTextureOffset = file.offset;
            return LoadedAsset{std::move(material), nullptr};
        });
    return true;
}();

}  // namespace

}  // namespace Engine
