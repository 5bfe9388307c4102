#pragma once

#include <memory>
#include <string>

#include <boost/describe/class.hpp>

#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/reflect/ReflectDeclare.h"
#include "platform/render/RenderMode.h"
#include "platform/resources/Texture2D.h"
#include "platform/scene/Object.h"
#include "platform/scene/Ref.h"

namespace Engine {

/// How a surface looks: a colour multiplied with an optional texture (and with the mesh's vertex
/// colours), lit by the scene's light, opaque or alpha-blended. One material may be shared by many
/// renderers (`Renderer::sharedMaterial`); `Renderer::material()` gives a renderer its own copy.
///
/// Resource files ending in .mat are read as materials: a JSON object with any of
///     { "color": [r, g, b, a], "renderMode": "Opaque" | "Transparent",
///       "mainTextureScale": [x, y], "mainTextureOffset": [x, y] }
/// The texture of such a material is set in code (or by a scene file's asset reference).
class Material : public Object {
public:
    Material() = default;
    explicit Material(std::string name, const Color& color = Color::white,
                      RenderMode renderMode = RenderMode::Opaque)
        : Object(std::move(name)), color(color), renderMode(renderMode) {}

    Color color = Color::white;
    Ref<Texture2D> mainTexture;
    RenderMode renderMode = RenderMode::Opaque;
    Vector2 mainTextureScale{1.0f, 1.0f};
    Vector2 mainTextureOffset{0.0f, 0.0f};

    /// A new material with the same settings; its name gets " (Instance)" like the renderer's copies.
    std::unique_ptr<Material> Clone() const;
    /// Drawn in the blended pass.
    bool IsTransparent() const { return renderMode == RenderMode::Transparent; }

    BOOST_DESCRIBE_CLASS(Material, (Object),
                         (color, mainTexture, renderMode, mainTextureScale, mainTextureOffset), (), ())
};

}  // namespace Engine

ENGINE_REFLECT_DECLARE(Engine::Material);
