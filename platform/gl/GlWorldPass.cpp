/*
 * Draws what one camera sees into its part of the framebuffer. Draw works out the viewport and
 * scissor, clears, stores the camera's matrix and axes in members, then runs meshes, sprites,
 * texts and particles in that order, and those steps read the stored values. Meshes go through
 * DrawMesh one by one; the other three fill the shared quad stream, call BeginWorldQuads to upload
 * it and set the state, then draw stretches of it. sorted_ is scratch for both meshes and sprites,
 * and texts_ keeps text layouts across frames until Sweep drops those whose owner is gone.
 */
#include "platform/gl/GlWorldPass.h"

#include <algorithm>
#include <cmath>

#include "platform/camera/Camera.h"
#include "platform/camera/RenderRegistry.h"
#include "platform/font/Font.h"
#include "platform/gl/GlGpuCache.h"
#include "platform/gl/GlQuadStream.h"
#include "platform/gl/GlShaders.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRendererBase.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/SpriteMask.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/resources/Sprite.h"
#include "platform/resources/Texture2D.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

namespace Engine {

namespace {

// Layer n is shown when bit n of the mask is set: a mask of 5 (binary 101) shows layers 0 and 2.
// The range check comes first because shifting a 32-bit value by 32 or more is undefined, and the
// cast keeps a negative mask, such as -1 for every layer, a plain bit pattern.
bool Visible(const Component& component, int cullingMask) {
    const SceneObject* object = component.sceneObject();
    if (!object) {
        return false;
    }
    const int layer = object->layer();
    return layer >= 0 && layer < 32 && ((static_cast<unsigned>(cullingMask) >> layer) & 1u) != 0;
}

template <class F>
void ForEachMeshRenderer(RenderRegistry& registry, F&& visit) {
    for (MeshRendererBase* renderer : registry.meshRenderers) {
        visit(static_cast<const Renderer&>(*renderer), renderer->drawnMesh());
    }
}

}  // namespace

GlWorldPass::GlWorldPass(const GlShaders& shaders, GlGpuCache& cache, GlQuadStream& quads)
    : shaders_(shaders), cache_(cache), quads_(quads) {}

GlWorldPass::~GlWorldPass() = default;

void GlWorldPass::Sweep() {
    for (auto it = texts_.begin(); it != texts_.end();) {
        it = it->second.owner ? std::next(it) : texts_.erase(it);
    }
}

// Distance along the camera's forward axis, negative behind it; sideways offset does not count.
// With the camera at (0, 0, -10) facing (0, 0, 1), the point (3, 0, 5) has depth 15. Draw must
// have stored the camera first.
float GlWorldPass::ViewDepth(const Vector3& world) const {
    return Vector3::Dot(world - cameraPosition_, cameraForward_);
}

void GlWorldPass::DrawMesh(const Renderer& renderer, Mesh& mesh, const Material& material) {
    const GlGpuCache::GpuMesh* gpu = cache_.MeshFor(mesh);
    if (!gpu) {
        return;
    }
    const Transform* transform = renderer.transform();
    const Matrix4x4 model = transform->localToWorldMatrix();
    // The inverse transpose keeps normals perpendicular under uneven scale: scaling x by 2 turns
    // the normal (1, 1, 0) into (0.5, 1, 0), and the shader normalises it.
    const Matrix4x4 normal = model.inverse().transpose();
    glUniformMatrix4fv(shaders_.mesh().model, 1, GL_FALSE, model.data());
    glUniformMatrix4fv(shaders_.mesh().normalMatrix, 1, GL_FALSE, normal.data());
    glUniform4f(shaders_.mesh().color, material.color.r, material.color.g, material.color.b,
                material.color.a);
    glUniform4f(shaders_.mesh().textureTransform, material.mainTextureScale.x, material.mainTextureScale.y,
                material.mainTextureOffset.x, material.mainTextureOffset.y);
    GLuint texture = cache_.white();
    if (Texture2D* image = material.mainTexture.get()) {
        texture = cache_.TextureFor(image);
    } else if (material.mainTexture.WasAssigned()) {
        cache_.ReportMissing(material, "the texture");
        texture = cache_.magenta();
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindVertexArray(gpu->vao);
    glDrawElements(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_INT, nullptr);
}

void GlWorldPass::DrawMeshes(RenderRegistry& registry, const Camera& camera) {
    glUseProgram(shaders_.mesh().id);
    glUniformMatrix4fv(shaders_.mesh().viewProjection, 1, GL_FALSE, viewProjection_.data());
    glUniform1i(shaders_.mesh().texture, 0);
    const Color ambient = RenderSettings::ambientLight();
    glUniform3f(shaders_.mesh().ambient, ambient.r, ambient.g, ambient.b);
    if (const Light* light = Light::main()) {
        // The light travels along forward; the shader wants the direction back to it.
        const Vector3 toLight = -light->transform()->forward();
        glUniform3f(shaders_.mesh().toLight, toLight.x, toLight.y, toLight.z);
        glUniform3f(shaders_.mesh().lightColor, light->color.r * light->intensity,
                    light->color.g * light->intensity, light->color.b * light->intensity);
    } else {
        // A black light cancels the diffuse term, so ambient alone remains; the direction is just
        // a valid filler.
        glUniform3f(shaders_.mesh().toLight, 0.0f, 1.0f, 0.0f);
        glUniform3f(shaders_.mesh().lightColor, 0.0f, 0.0f, 0.0f);
    }

    // Opaque first, writing depth.
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    sorted_.clear();
    ForEachMeshRenderer(registry, [&](const Renderer& renderer, Mesh* mesh) {
        if (!mesh || !Visible(renderer, camera.cullingMask)) {
            return;
        }
        const Material* material = renderer.drawnMaterial();
        if (!material) {
            material = &defaultMaterial_;
        }
        if (material->IsTransparent()) {
            // One depth stands for the whole mesh, taken at its bounds' centre in world space.
            const Vector3 center = renderer.transform()->TransformPoint(mesh->bounds().center);
            // The size before the push is the item's index, which breaks ties in registry order
            // because std::sort is not stable.
            sorted_.push_back({ViewDepth(center), 0.0f, &renderer, sorted_.size()});
            return;
        }
        DrawMesh(renderer, *mesh, *material);
    });

    // Then the blended ones, farthest first, over the opaque scene without hiding each other.
    std::sort(sorted_.begin(), sorted_.end(), [](const SortedItem& a, const SortedItem& b) {
        return a.key1 != b.key1 ? a.key1 > b.key1 : a.order < b.order;
    });
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    for (const SortedItem& item : sorted_) {
        const auto& renderer = static_cast<const Renderer&>(*item.item);
        const auto* meshRenderer = dynamic_cast<const MeshRendererBase*>(&renderer);
        Mesh* mesh = meshRenderer ? meshRenderer->drawnMesh() : nullptr;
        if (mesh) {
            DrawMesh(renderer, *mesh, *renderer.drawnMaterial());
        }
    }
    glBindVertexArray(0);
}

// Gives the texture to bind and, in uv, the sprite's part of it as fractions: a rect at (16, 8) of
// 32 × 16 in a 64 × 32 texture becomes (0.25, 0.25, 0.5, 0.5). A missing or zero-sized texture
// takes the magenta path, which also avoids dividing by zero.
GLuint GlWorldPass::SpriteTexture(const Object& owner, const Sprite* sprite, Rect& uv) {
    Texture2D* texture = sprite ? sprite->texture() : nullptr;
    if (!texture || texture->width() <= 0 || texture->height() <= 0) {
        cache_.ReportMissing(owner, "the sprite's texture");
        uv = Rect(0, 0, 1, 1);
        return cache_.magenta();
    }
    const auto w = static_cast<float>(texture->width());
    const auto h = static_cast<float>(texture->height());
    uv =
        Rect(sprite->rect().x / w, sprite->rect().y / h, sprite->rect().width / w, sprite->rect().height / h);
    return cache_.TextureFor(texture);
}

// Works in two walks: the first pushes one quad per visible mask and then per sorted sprite, the
// second draws them by position, six vertices at a time. Both walks must skip the same objects in
// the same order, or a quad would get another object's texture.
void GlWorldPass::DrawSprites(RenderRegistry& registry, const Camera& camera) {
    sorted_.clear();
    bool anyMasked = false;
    for (SpriteRenderer* sprite : registry.spriteRenderers) {
        if (!sprite->sprite || !Visible(*sprite, camera.cullingMask)) {
            continue;
        }
        anyMasked = anyMasked || sprite->maskInteraction != SpriteMaskInteraction::None;
        sorted_.push_back({static_cast<float>(sprite->sortingOrder),
                           ViewDepth(sprite->transform()->position()), sprite, sorted_.size()});
    }
    if (sorted_.empty()) {
        return;
    }
    std::sort(sorted_.begin(), sorted_.end(), [](const SortedItem& a, const SortedItem& b) {
        if (a.key1 != b.key1) {
            return a.key1 < b.key1;
        }
        return a.key2 != b.key2 ? a.key2 > b.key2 : a.order < b.order;
    });

    // One vertex stream for the masks and sprites of this camera: masks first, then sprites.
    quads_.Clear();
    std::size_t maskVertices = 0;
    if (anyMasked) {
        for (SpriteMask* mask : registry.spriteMasks) {
            if (!mask->sprite || !Visible(*mask, camera.cullingMask)) {
                continue;
            }
            Rect uv;
            SpriteTexture(*mask, mask->sprite.get(), uv);
            quads_.PushRect(mask->transform()->localToWorldMatrix(), mask->localRect(), uv, Color::white);
        }
        // Sprites start where the masks end: two masks take 12 vertices, so the first sprite is at
        // 12.
        maskVertices = quads_.vertices().size();
    }
    for (const SortedItem& item : sorted_) {
        const auto& sprite = static_cast<const SpriteRenderer&>(*item.item);
        Rect uv;
        SpriteTexture(sprite, sprite.sprite.get(), uv);
        if (sprite.flipX) {
            // Flipping starts at the far edge and walks back: x 0.25 with width 0.5 becomes x 0.75
            // with width -0.5.
            uv = Rect(uv.x + uv.width, uv.y, -uv.width, uv.height);
        }
        if (sprite.flipY) {
            uv = Rect(uv.x, uv.y + uv.height, uv.width, -uv.height);
        }
        Color color = sprite.color;
        if (const Material* material = sprite.drawnMaterial()) {
            color = color * material->color;
        }
        quads_.PushRect(sprite.transform()->localToWorldMatrix(), sprite.localRect(), uv, color);
    }
    BeginWorldQuads();

    if (anyMasked) {
        // Masks mark the stencil where their sprite's pixels are solid enough; nothing is seen.
        glClear(GL_STENCIL_BUFFER_BIT);
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(GL_ALWAYS, 1, 0xff);
        // Only fragments that pass the depth test write 1, so a mask behind opaque geometry marks
        // nothing there; those the shader discards leave no mark either.
        glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        std::size_t first = 0;
        for (SpriteMask* mask : registry.spriteMasks) {
            if (!mask->sprite || !Visible(*mask, camera.cullingMask)) {
                continue;
            }
            Rect uv;
            const GLuint texture = SpriteTexture(*mask, mask->sprite.get(), uv);
            quads_.Draw(shaders_.quad(), first, 6, texture, GlShaders::kColourTexture,
                        std::clamp(mask->alphaCutoff, 0.0f, 1.0f));
            first += 6;
        }
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        // From here the stencil is read and not written, so sprites leave the masks intact.
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    }
    std::size_t first = maskVertices;
    for (const SortedItem& item : sorted_) {
        const auto& sprite = static_cast<const SpriteRenderer&>(*item.item);
        if (anyMasked) {
            switch (sprite.maskInteraction) {
                case SpriteMaskInteraction::None:
                    glStencilFunc(GL_ALWAYS, 1, 0xff);
                    break;
                case SpriteMaskInteraction::VisibleInsideMask:
                    glStencilFunc(GL_EQUAL, 1, 0xff);
                    break;
                case SpriteMaskInteraction::VisibleOutsideMask:
                    glStencilFunc(GL_NOTEQUAL, 1, 0xff);
                    break;
            }
        }
        Rect uv;
        const GLuint texture = SpriteTexture(sprite, sprite.sprite.get(), uv);
        quads_.Draw(shaders_.quad(), first, 6, texture, GlShaders::kColourTexture, 0.0f);
        first += 6;
    }
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_CULL_FACE);
}

// Reuses the layout kept under the text's instance id and lays it out again when the string, size,
// line spacing or anchor differs, when the entry has no live owner, or when its recorded atlas
// version is 0. Colour is not compared: the layout is made in white and DrawTexts multiplies the
// colour in, so changing it costs no new layout.
const GlWorldPass::CachedText& GlWorldPass::TextFor(TextMesh& text, Font& font) {
    CachedText& cached = texts_[text.GetInstanceID()];
    const int size = text.effectiveFontSize();
    if (!cached.owner || cached.text != text.text || cached.fontSize != size ||
        cached.lineSpacing != text.lineSpacing || cached.anchor != text.anchor || cached.atlasVersion == 0) {
        cached.owner = &text;
        cached.text = text.text;
        cached.fontSize = size;
        cached.lineSpacing = text.lineSpacing;
        cached.anchor = text.anchor;
        TextSettings settings;
        settings.font = &font;
        settings.fontSize = static_cast<float>(size);
        settings.color = Color::white;
        settings.alignment = text.anchor;
        settings.horizontalOverflow = HorizontalWrapMode::Overflow;
        settings.verticalOverflow = VerticalWrapMode::Overflow;
        settings.lineSpacing = text.lineSpacing;
        settings.richText = true;
        settings.rect = Rect(0, 0, 0, 0);
        cached.quads = TextLayout::Layout(text.text, settings).quads;
        cached.atlasVersion = font.atlas().version();
    }
    return cached;
}

// The first walk lays out the texts and pushes their glyphs, the second finds runs of one atlas
// page. Both apply the same filter in the same order, so the running vertex count matches the
// stream.
void GlWorldPass::DrawTexts(RenderRegistry& registry, const Camera& camera) {
    if (registry.textMeshes.empty()) {
        return;
    }
    Font* font = Font::Default();
    if (!font) {
        return;
    }
    quads_.Clear();
    for (TextMesh* text : registry.textMeshes) {
        if (text->text.empty() || !Visible(*text, camera.cullingMask)) {
            continue;
        }
        const CachedText& cached = TextFor(*text, *font);
        const float unit = text->unitsPerPixel();
        // Layout is in pixels, so this scale applies before the object's own transform: at 0.1
        // units per pixel, a glyph 20 pixels wide becomes 2 units wide.
        const Matrix4x4 world =
            text->transform()->localToWorldMatrix() * Matrix4x4::Scale({unit, unit, unit});
        for (const GlyphQuad& glyph : cached.quads) {
            quads_.PushRect(world, glyph.position, glyph.uv, text->color * glyph.color);
        }
    }
    if (quads_.vertices().empty()) {
        return;
    }
    BeginWorldQuads();
    // The glyphs of one text can sit on several pages; draw runs of the same page together.
    std::size_t first = 0;
    std::size_t vertex = 0;
    // A page of -1 means no run is open. Glyphs on pages 0, 0, 1 draw 12 vertices from 0 when the
    // page changes, then 6 from 12 after the loop.
    int page = -1;
    for (TextMesh* text : registry.textMeshes) {
        if (text->text.empty() || !Visible(*text, camera.cullingMask)) {
            continue;
        }
        for (const GlyphQuad& glyph : texts_[text->GetInstanceID()].quads) {
            if (glyph.page != page) {
                if (page >= 0) {
                    quads_.Draw(shaders_.quad(), first, vertex - first,
                                cache_.AtlasPageFor(font->atlas(), page, font), GlShaders::kCoverageTexture,
                                0.0f);
                }
                page = glyph.page;
                first = vertex;
            }
            vertex += 6;
        }
    }
    // The last run has no page change after it to trigger its draw.
    if (page >= 0) {
        quads_.Draw(shaders_.quad(), first, vertex - first, cache_.AtlasPageFor(font->atlas(), page, font),
                    GlShaders::kCoverageTexture, 0.0f);
    }
    glEnable(GL_CULL_FACE);
}

// Call it after the last push and before the first draw. Quads show from both sides, blend, and
// test depth without writing it, so opaque meshes still hide them; callers turn culling back on,
// while Draw restores depth writes.
void GlWorldPass::BeginWorldQuads() {
    quads_.Upload();
    glUseProgram(shaders_.quad().id);
    glUniformMatrix4fv(shaders_.quad().matrix, 1, GL_FALSE, viewProjection_.data());
    glUniform1i(shaders_.quad().texture, 0);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
}

void GlWorldPass::DrawParticles(RenderRegistry& registry, const Camera& camera) {
    quads_.Clear();
    for (ParticleSystem* system : registry.particleSystems) {
        if (!Visible(*system, camera.cullingMask)) {
            continue;
        }
        for (const Particle& particle : system->particles()) {
            const float half = particle.size * 0.5f;
            const Vector3 right = cameraRight_ * half;
            const Vector3 up = cameraUp_ * half;
            // The camera's own axes span the quad, so it faces the camera: size 2 puts the corners
            // one unit to the side and one unit up or down from the centre.
            const Vector3 corners[4] = {particle.position - right - up, particle.position + right - up,
                                        particle.position + right + up, particle.position - right + up};
            Color color = particle.color;
            // Alpha follows the share of life left, 1 out of 4 giving a quarter; a start lifetime
            // of 0 would divide by zero, so it skips the fade.
            if (system->fadeOut && particle.startLifetime > 0.0f) {
                color.a *= std::clamp(particle.remainingLifetime / particle.startLifetime, 0.0f, 1.0f);
            }
            quads_.PushQuad(corners, Rect(0, 0, 1, 1), color);
        }
    }
    if (quads_.vertices().empty()) {
        return;
    }
    BeginWorldQuads();
    // The systems go in one draw, in registry order without depth sorting; the white texture is
    // bound but the dot mode does not sample it.
    quads_.Draw(shaders_.quad(), 0, quads_.vertices().size(), cache_.white(), GlShaders::kRoundDot, 0.0f);
    glEnable(GL_CULL_FACE);
}

void GlWorldPass::Draw(RenderRegistry* registry, Camera& camera, int width, int height,
                       const PixelRect& clip) {
    const Rect& r = camera.rect;
    // Edges are rounded, not widths, so neighbouring cameras meet without a gap: at width 101, the
    // halves 0 to 0.5 and 0.5 to 1 share the edge 51 and get 51 and 50 pixels.
    const int x0 = std::clamp(static_cast<int>(std::lround(r.x * static_cast<float>(width))), 0, width);
    const int y0 = std::clamp(static_cast<int>(std::lround(r.y * static_cast<float>(height))), 0, height);
    const int x1 =
        std::clamp(static_cast<int>(std::lround((r.x + r.width) * static_cast<float>(width))), 0, width);
    const int y1 =
        std::clamp(static_cast<int>(std::lround((r.y + r.height) * static_cast<float>(height))), 0, height);
    if (x1 <= x0 || y1 <= y0) {
        return;
    }
    // Everything the camera does stays inside its viewport and the clip.
    const int sx0 = std::max(x0, clip.x);
    const int sy0 = std::max(y0, clip.y);
    const int sx1 = std::min(x1, clip.x + clip.width);
    const int sy1 = std::min(y1, clip.y + clip.height);
    if (sx1 <= sx0 || sy1 <= sy0) {
        return;
    }
    // The viewport keeps its full size so the projection does not shift; the scissor does the
    // cutting, and it limits glClear too, which a viewport does not.
    glViewport(x0, y0, x1 - x0, y1 - y0);
    glScissor(sx0, sy0, sx1 - sx0, sy1 - sy0);
    glEnable(GL_SCISSOR_TEST);
    GLbitfield clear = 0;
    switch (camera.clearFlags) {
        case CameraClearFlags::Skybox:
        case CameraClearFlags::SolidColor:
            glClearColor(camera.backgroundColor.r, camera.backgroundColor.g, camera.backgroundColor.b,
                         camera.backgroundColor.a);
            clear = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
            break;
        case CameraClearFlags::Depth:
            clear = GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
            break;
        case CameraClearFlags::Nothing:
            break;
    }
    if (clear != 0) {
        // glClear obeys the depth mask, so it has to be on for the depth clear to work.
        glDepthMask(GL_TRUE);
        glClear(clear);
    }
    if (!registry) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    const Transform* transform = camera.transform();
    viewProjection_ = camera.projectionMatrix() * camera.worldToCameraMatrix();
    cameraPosition_ = transform->position();
    cameraForward_ = transform->forward();
    cameraRight_ = transform->right();
    cameraUp_ = transform->up();

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    DrawMeshes(*registry, camera);
    DrawSprites(*registry, camera);
    DrawTexts(*registry, camera);
    DrawParticles(*registry, camera);
    // Sprites, texts and particles leave depth writes off, so they are switched back on here.
    glDepthMask(GL_TRUE);
    glDisable(GL_SCISSOR_TEST);
}

}  // namespace Engine
