#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include <epoxy/gl.h>

#include "platform/font/TextLayout.h"
#include "platform/gl/ScreenChanges.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector3.h"
#include "platform/render/Material.h"
#include "platform/scene/Object.h"
#include "platform/scene/Ref.h"

namespace Engine {

class Camera;
class Component;
class Font;
class GlGpuCache;
class GlQuadStream;
class GlShaders;
class Mesh;
class Renderer;
class RenderRegistry;
class Sprite;
class TextMesh;

/// What one camera sees, drawn into its viewport (its clear, its projection, its culling mask):
/// the opaque meshes (one directional light plus ambient, material colour × texture × vertex
/// colour), then the translucent meshes from far to near, the sprites (sorting order, then far to
/// near; masks through the stencil), the 3-D texts and the particles. Sprites, texts and particles
/// go through the shared quad stream. The layout of each 3-D text is kept until its text or
/// settings change.
class GlWorldPass {
public:
    GlWorldPass(const GlShaders& shaders, GlGpuCache& cache, GlQuadStream& quads);
    ~GlWorldPass();
    GlWorldPass(const GlWorldPass&) = delete;
    GlWorldPass& operator=(const GlWorldPass&) = delete;

    /// Draws `camera` into a framebuffer of `width` × `height` pixels, touching no pixel outside
    /// `clip` (the whole framebuffer, or the part of it being redrawn); with no registry only its
    /// clear.
    void Draw(RenderRegistry* registry, Camera& camera, int width, int height, const PixelRect& clip);
    /// Forgets the layouts of 3-D texts that died.
    void Sweep();

private:
    struct CachedText {
        Ref<TextMesh> owner;
        std::string text;
        int fontSize = 0;
        float lineSpacing = 0.0f;
        TextAnchor anchor = TextAnchor::UpperLeft;
        std::uint64_t atlasVersion = 0;
        std::vector<GlyphQuad> quads;
    };
    struct SortedItem {
        float key1 = 0.0f;
        float key2 = 0.0f;
        const Component* item = nullptr;
        /// Where it was listed: the last key, so the order is stable without stable_sort's buffer.
        std::size_t order = 0;
    };

    float ViewDepth(const Vector3& world) const;
    void DrawMesh(const Renderer& renderer, Mesh& mesh, const Material& material);
    void DrawMeshes(RenderRegistry& registry, const Camera& camera);
    GLuint SpriteTexture(const Object& owner, const Sprite* sprite, Rect& uv);
    void DrawSprites(RenderRegistry& registry, const Camera& camera);
    const CachedText& TextFor(TextMesh& text, Font& font);
    void DrawTexts(RenderRegistry& registry, const Camera& camera);
    /// Uploads this pass's quads and sets up their drawing in the camera's view: blended,
    /// two-sided, without writing depth (sprites, 3-D text, particles).
    void BeginWorldQuads();
    void DrawParticles(RenderRegistry& registry, const Camera& camera);

    const GlShaders& shaders_;
    GlGpuCache& cache_;
    GlQuadStream& quads_;
    std::unordered_map<InstanceId, CachedText> texts_;
    // Per-frame scratch, kept so an unchanged frame allocates nothing.
    std::vector<SortedItem> sorted_;
    Material defaultMaterial_{"Default"};

    Matrix4x4 viewProjection_;
    Vector3 cameraPosition_;
    Vector3 cameraForward_;
    Vector3 cameraRight_;
    Vector3 cameraUp_;
};

}  // namespace Engine
