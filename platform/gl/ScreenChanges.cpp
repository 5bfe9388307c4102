/*
 * Works out how much of the screen has to be redrawn by describing what would be drawn now and
 * comparing that with the description of the last drawn frame. The world is flattened into one
 * list of 32-bit words, and any difference there, or in the screen size, means everything. The UI
 * is kept as canvases, batches and expanded triangles, which are matched in draw order to collect
 * one rectangle around the triangles that differ. Compare fills the current frame and leaves the
 * drawn one alone. MarkDrawn then makes the current frame the drawn one, so it belongs after the
 * drawing of what Compare last described.
 */
#include "platform/gl/ScreenChanges.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "platform/camera/Camera.h"
#include "platform/camera/RenderRegistry.h"
#include "platform/font/Font.h"
#include "platform/math/Color.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector3.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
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
#include "platform/ui/Canvas.h"

namespace Engine {

namespace {

// Position x and y, texture u and v, then the four colour channels, in the order DescribeUi writes
// them. A triangle is therefore 24 floats, with its positions at 0, 8 and 16.
constexpr std::size_t kFloatsPerVertex = 8;
constexpr std::size_t kFloatsPerTriangle = 3 * kFloatsPerVertex;

/// The world as a list of words: equal lists draw equal pictures.
class Words {
public:
    explicit Words(std::vector<std::uint32_t>& words) : words_(words) {}

    void Add(std::uint32_t value) { words_.push_back(value); }
    void Add(int value) { words_.push_back(static_cast<std::uint32_t>(value)); }
    void Add(bool value) { words_.push_back(value ? 1u : 0u); }
    // Keeps the bits, so equality is bitwise: a NaN equals the same NaN and does not force a
    // redraw on every frame, while 0.0 and -0.0 count as different, which only costs a redraw.
    void Add(float value) { words_.push_back(std::bit_cast<std::uint32_t>(value)); }
    // Low half first: 0x100000002 becomes the words 2 and 1.
    void Add(std::uint64_t value) {
        words_.push_back(static_cast<std::uint32_t>(value));
        words_.push_back(static_cast<std::uint32_t>(value >> 32));
    }
    void Add(std::int64_t value) { Add(static_cast<std::uint64_t>(value)); }
    void Add(const Vector3& v) {
        Add(v.x);
        Add(v.y);
        Add(v.z);
    }
    void Add(const Color& c) {
        Add(c.r);
        Add(c.g);
        Add(c.b);
        Add(c.a);
    }
    void Add(const Rect& r) {
        Add(r.x);
        Add(r.y);
        Add(r.width);
        Add(r.height);
    }
    void Add(const Matrix4x4& m) {
        for (int i = 0; i < 16; ++i) {
            Add(m.data()[i]);
        }
    }
    // The length goes first, so that the end of one text cannot be taken for the start of the next
    // value. The bytes follow four to a word, the last word filled up with zeros: "Hello" gives 5,
    // the word for "Hell" and a word holding "o" and three zero bytes.
    void Add(const std::string& text) {
        Add(static_cast<std::uint32_t>(text.size()));
        for (std::size_t at = 0; at < text.size(); at += 4) {
            std::uint32_t word = 0;
            std::memcpy(&word, text.data() + at, std::min<std::size_t>(4, text.size() - at));
            Add(word);
        }
    }
    /// An object by its id (ids are never reused), 0 for none.
    void Add(const Object* object) { Add(object ? object->GetInstanceID() : InstanceId{0}); }

    /// What every drawn component shares: which one it is, where it sits and which layer it is on.
    void AddDrawn(const Component& component) {
        Add(static_cast<const Object*>(&component));
        const SceneObject* object = component.sceneObject();
        Add(object ? object->layer() : -1);
        if (const Transform* transform = component.transform()) {
            Add(transform->localToWorldMatrix());
        }
    }
    // The texture's size and the sprite's rect are written as well as the ids, because they can
    // change while both objects stay the same ones.
    void AddSprite(const Sprite* sprite) {
        Add(sprite);
        if (sprite) {
            const Texture2D* texture = sprite->texture();
            Add(texture);
            Add(texture ? texture->width() : 0);
            Add(texture ? texture->height() : 0);
            Add(sprite->rect());
        }
    }

private:
    // The caller's list, appended to in place; it has to outlive this object.
    std::vector<std::uint32_t>& words_;
};

// Grows `into` to the smallest rectangle holding both: {10, 10, 5, 5} with {20, 12, 5, 5} gives
// {10, 10, 15, 7}. An empty `into` is replaced, not joined, or the untouched rectangle at the
// origin would stretch every result to that corner.
void Include(PixelRect& into, const PixelRect& more) {
    if (more.empty()) {
        return;
    }
    if (into.empty()) {
        into = more;
        return;
    }
    // The far edges are taken before x and y move, since they are computed from the old ones.
    const int x1 = std::max(into.x + into.width, more.x + more.width);
    const int y1 = std::max(into.y + into.height, more.y + more.height);
    into.x = std::min(into.x, more.x);
    into.y = std::min(into.y, more.y);
    into.width = x1 - into.x;
    into.height = y1 - into.y;
}

/// The pixels a run of triangles (kFloatsPerTriangle floats each) can touch, a pixel wider all
/// round so that rounding at the edges never leaves one out.
PixelRect TriangleBounds(const float* triangles, std::size_t count) {
    // Starting from the infinities lets the first vertex set all four bounds.
    float minX = std::numeric_limits<float>::infinity();
    float minY = minX;
    float maxX = -minX;
    float maxY = -minX;
    for (std::size_t v = 0; v < count * 3; ++v) {
        const float x = triangles[v * kFloatsPerVertex];
        const float y = triangles[v * kFloatsPerVertex + 1];
        if (!std::isfinite(x) || !std::isfinite(y)) {
            // Nowhere to be sure of: say everywhere (clipped to the screen later).
            return {-(1 << 20), -(1 << 20), 1 << 21, 1 << 21};
        }
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
    }
    // With no vertices the bounds are still the inverted infinities, which would give a rectangle
    // of negative size.
    if (count == 0) {
        return {};
    }
    // Clamped before the conversions so that wild coordinates cannot overflow them.
    constexpr float kFar = 1 << 20;
    // The near edges round down and the far ones up, then each moves out by one: x from 10.2 to
    // 20.5 gives 9 to 22, a width of 13.
    const int x0 = static_cast<int>(std::floor(std::clamp(minX, -kFar, kFar))) - 1;
    const int y0 = static_cast<int>(std::floor(std::clamp(minY, -kFar, kFar))) - 1;
    const int x1 = static_cast<int>(std::ceil(std::clamp(maxX, -kFar, kFar))) + 1;
    const int y1 = static_cast<int>(std::ceil(std::clamp(maxY, -kFar, kFar))) + 1;
    return {x0, y0, x1 - x0, y1 - y0};
}

/// Lines up two lists in order, keeping the pairs whose keys match: an item is passed over on one
/// side when the next one there matches instead (it came or went), both when neither does. Any
/// such lining up keeps the draw order, which is what makes the damage sound.
template <class Item, class Same, class Pair, class Alone>
void LineUp(std::span<const Item> now, std::span<const Item> was, Same same, Pair pair, Alone alone) {
    // Each pass takes at least one item, so the loop ends, and each item is handed over exactly
    // once. With A B C now and A C before, A pairs, B goes alone because C is next, then C pairs.
    // Only one item is looked ahead: X Y A against A reports both copies of A alone, which
    // enlarges the damage but misses nothing.
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < now.size() || j < was.size()) {
        if (i < now.size() && j < was.size() && same(now[i], was[j])) {
            pair(now[i++], was[j++]);
        } else if (i < now.size() && j + 1 < was.size() && same(now[i], was[j + 1])) {
            alone(was[j++]);
        } else if (j < was.size() && i + 1 < now.size() && same(now[i + 1], was[j])) {
            alone(now[i++]);
        } else {
            // This branch also finishes the longer list once the other has run out, one item at a
            // time.
            if (i < now.size()) {
                alone(now[i++]);
            }
            if (j < was.size()) {
                alone(was[j++]);
            }
        }
    }
}

}  // namespace

// Writes what the picture of the world depends on, in a fixed order. The order of the registry's
// lists counts too: the same renderers listed differently make a different list. Anything new that
// affects the drawing has to be added here, or a change to it alone will not cause a redraw.
void ScreenChanges::DescribeWorld(std::vector<std::uint32_t>& list) const {
    // Clearing keeps the capacity, so a world of the same size needs no new allocation for the
    // list. Without a registry the list stays empty and equals any other empty one.
    list.clear();
    Words words(list);
    RenderRegistry* registry = RenderRegistry::Current();
    if (!registry) {
        return;
    }
    // The cameras in the order they were enabled; the renderer sorts them by depth from there.
    for (const Camera* camera : registry->cameras) {
        words.Add(static_cast<const Object*>(camera));
        words.Add(camera->depth);
        words.Add(camera->rect);
        words.Add(static_cast<int>(camera->clearFlags));
        words.Add(camera->backgroundColor);
        words.Add(camera->cullingMask);
        words.Add(camera->projectionMatrix());
        words.Add(camera->worldToCameraMatrix());
        words.Add(camera->transform()->localToWorldMatrix());
    }
    // The id is written even when there is no light, as 0, so that gaining or losing one changes
    // the list. Only the direction is taken from the transform: moving the light without turning
    // it does not count.
    const Light* light = Light::main();
    words.Add(static_cast<const Object*>(light));
    if (light) {
        words.Add(light->transform()->forward());
        words.Add(light->color);
        words.Add(light->intensity);
    }
    words.Add(RenderSettings::ambientLight());

    for (const MeshRendererBase* renderer : registry->meshRenderers) {
        words.AddDrawn(*renderer);
        const Mesh* mesh = renderer->drawnMesh();
        words.Add(mesh);
        // The vertices themselves are not written; a mesh edited in place is noticed through its
        // version.
        words.Add(mesh ? mesh->version() : std::uint64_t{0});
        const Material* material = renderer->drawnMaterial();
        words.Add(material);
        // The material's values are written as well as its id, since they can change on the same
        // material. The texture's id is 0 whenever there is none, so WasAssigned is written beside
        // it to let a change of that flag alone count.
        if (material) {
            words.Add(material->color);
            words.Add(material->mainTexture.get());
            words.Add(material->mainTexture.WasAssigned());
            words.Add(material->mainTextureScale.x);
            words.Add(material->mainTextureScale.y);
            words.Add(material->mainTextureOffset.x);
            words.Add(material->mainTextureOffset.y);
            words.Add(material->IsTransparent());
        }
    }
    for (const SpriteRenderer* sprite : registry->spriteRenderers) {
        words.AddDrawn(*sprite);
        words.AddSprite(sprite->sprite.get());
        words.Add(sprite->localRect());
        words.Add(sprite->color);
        // A missing material is written as white, so it compares equal to a white one.
        const Material* material = sprite->drawnMaterial();
        words.Add(material ? material->color : Color::white);
        words.Add(sprite->flipX);
        words.Add(sprite->flipY);
        words.Add(sprite->sortingOrder);
        words.Add(static_cast<int>(sprite->maskInteraction));
    }
    for (const SpriteMask* mask : registry->spriteMasks) {
        words.AddDrawn(*mask);
        words.AddSprite(mask->sprite.get());
        words.Add(mask->localRect());
        words.Add(mask->alphaCutoff);
    }
    // The default font is only asked for when there are 3-D texts; otherwise its place in the list
    // holds 0.
    const Font* font = registry->textMeshes.empty() ? nullptr : Font::Default();
    words.Add(static_cast<const Object*>(font));
    if (font) {
        // Glyphs added to the atlas leave the ones there as they were: only a new generation moves
        // what a 3-D text samples.
        words.Add(font->atlas().generation());
    }
    for (const TextMesh* text : registry->textMeshes) {
        words.AddDrawn(*text);
        words.Add(text->text);
        words.Add(text->effectiveFontSize());
        words.Add(text->lineSpacing);
        words.Add(static_cast<int>(text->anchor));
        words.Add(text->color);
        words.Add(text->unitsPerPixel());
    }
    // Every particle is written out with its lifetimes, so a system whose particles move or age
    // changes the list, and with it the whole screen is redrawn.
    for (const ParticleSystem* system : registry->particleSystems) {
        words.AddDrawn(*system);
        words.Add(system->fadeOut);
        words.Add(static_cast<int>(system->particles().size()));
        for (const Particle& particle : system->particles()) {
            words.Add(particle.position);
            words.Add(particle.size);
            words.Add(particle.color);
            words.Add(particle.remainingLifetime);
            words.Add(particle.startLifetime);
        }
    }
}

// Copies the draw lists into `frame`, whose vectors grow but never shrink, so that their buffers
// are reused. Entries past canvasCount and batchCount are left over from earlier frames and must
// not be read.
void ScreenChanges::DescribeUi(std::span<const UICanvasDrawList> ui, Frame& frame) {
    if (frame.canvases.size() < ui.size()) {
        frame.canvases.resize(ui.size());
    }
    frame.canvasCount = ui.size();
    for (std::size_t c = 0; c < ui.size(); ++c) {
        const UICanvasDrawList& list = ui[c];
        UiCanvas& canvas = frame.canvases[c];
        canvas.canvas = list.canvas ? list.canvas->GetInstanceID() : 0;
        if (canvas.batches.size() < list.batches.size()) {
            canvas.batches.resize(list.batches.size());
        }
        canvas.batchCount = list.batches.size();
        for (std::size_t b = 0; b < list.batches.size(); ++b) {
            const UIDrawBatch& source = list.batches[b];
            UiBatch& batch = canvas.batches[b];
            batch.kind = static_cast<int>(source.texture.kind);
            // The entry may still hold an earlier frame's values, so these are reset before the
            // switch, which does not set them for every kind.
            batch.texture = 0;
            batch.page = 0;
            batch.generation = 0;
            switch (source.texture.kind) {
                case UITextureSource::Kind::None:
                    break;
                case UITextureSource::Kind::Texture:
                    batch.texture = source.texture.texture ? source.texture.texture->GetInstanceID() : 0;
                    break;
                case UITextureSource::Kind::GlyphPage:
                    if (source.texture.font) {
                        batch.texture = source.texture.font->GetInstanceID();
                        batch.page = source.texture.page;
                        // Triangles with unchanged coordinates can sample other glyphs once the
                        // atlas has a new generation, so it is recorded with the font and the
                        // page.
                        batch.generation = source.texture.font->atlas().generation();
                    }
                    break;
            }
            // The triangles as the UI pass sends them: whole ones only, an index past the
            // vertices skipped.
            batch.triangles.clear();
            // Counts the vertices kept. Indices are expanded into full vertices, so renumbering
            // the vertices of unchanged triangles is no difference. A skipped index moves the
            // later ones up: 0 1 9 2 over three vertices gives the one triangle 0 1 2.
            std::size_t listed = 0;
            for (std::uint32_t index : source.indices) {
                if (index >= source.vertices.size()) {
                    continue;
                }
                const UIVertex& v = source.vertices[index];
                const float values[kFloatsPerVertex] = {v.position.x, v.position.y, v.uv.x,    v.uv.y,
                                                        v.color.r,    v.color.g,    v.color.b, v.color.a};
                batch.triangles.insert(batch.triangles.end(), std::begin(values), std::end(values));
                ++listed;
            }
            // Cuts off an unfinished triangle: 7 kept vertices make 7 / 3 = 2 triangles, so 48 of
            // the 56 floats stay.
            batch.triangles.resize(listed / 3 * kFloatsPerTriangle);
        }
    }
}

ScreenDamage ScreenChanges::Compare(int width, int height, std::span<const UICanvasDrawList> ui,
                                    bool overlays) {
    current_.width = width;
    current_.height = height;
    // Both descriptions are made before any early return, so that MarkDrawn has a complete frame
    // to keep even when the answer is to redraw everything.
    DescribeWorld(current_.world);
    DescribeUi(ui, current_);

    const PixelRect screen{0, 0, width, height};
    // Until the first MarkDrawn there is nothing to compare with. `overlays` forces a full redraw
    // whatever the descriptions say.
    if (!drawnValid_ || overlays || width != drawn_.width || height != drawn_.height ||
        current_.world != drawn_.world) {
        return {ScreenDamage::Kind::Everything, screen};
    }

    // The UI, canvas by canvas and batch by batch in draw order. Where the old and the new
    // triangle at one place in the order are the same, every pixel either covers draws the same;
    // so only pixels under a triangle that differs (old or new) can change.
    PixelRect damage;
    // The spans stop at the counts to leave out stale entries. A canvas found on one side only is
    // compared with an empty one, which puts all its triangles into the damage.
    LineUp<UiCanvas>(
        std::span(current_.canvases.data(), current_.canvasCount),
        std::span(drawn_.canvases.data(), drawn_.canvasCount),
        [](const UiCanvas& a, const UiCanvas& b) { return a.canvas == b.canvas; },
        [&damage](const UiCanvas& now, const UiCanvas& was) { CompareCanvas(now, was, damage); },
        [&damage](const UiCanvas& alone) { CompareCanvas(alone, UiCanvas{}, damage); });

    // Clipped to the screen.
    const int x0 = std::max(damage.x, 0);
    // Damage {-5, 10, 20, 20} on a 100 by 100 screen becomes {0, 10, 15, 20}. Damage wholly off
    // the screen leaves no width or height and is reported as Nothing.
    const int y0 = std::max(damage.y, 0);
    const int x1 = std::min(damage.x + damage.width, width);
    const int y1 = std::min(damage.y + damage.height, height);
    if (damage.empty() || x1 <= x0 || y1 <= y0) {
        return {ScreenDamage::Kind::Nothing, {}};
    }
    return {ScreenDamage::Kind::Region, {x0, y0, x1 - x0, y1 - y0}};
}

void ScreenChanges::CompareCanvas(const UiCanvas& now, const UiCanvas& was, PixelRect& damage) {
    // For a batch with no partner: all its triangles are damage, whether it appeared or went away.
    const auto whole = [&damage](const UiBatch& alone) {
        Include(damage, TriangleBounds(alone.triangles.data(), alone.triangles.size() / kFloatsPerTriangle));
    };
    LineUp<UiBatch>(
        std::span(now.batches.data(), now.batchCount), std::span(was.batches.data(), was.batchCount),
        [](const UiBatch& a, const UiBatch& b) { return a.SameSource(b); },
        [&damage](const UiBatch& nowBatch, const UiBatch& wasBatch) {
            const std::size_t nowCount = nowBatch.triangles.size() / kFloatsPerTriangle;
            const std::size_t wasCount = wasBatch.triangles.size() / kFloatsPerTriangle;
            const std::size_t common = std::min(nowCount, wasCount);
            for (std::size_t t = 0; t < common; ++t) {
                const float* a = nowBatch.triangles.data() + t * kFloatsPerTriangle;
                const float* b = wasBatch.triangles.data() + t * kFloatsPerTriangle;
                // Compares position, texture coordinates and colour at once, bit for bit.
                if (std::memcmp(a, b, kFloatsPerTriangle * sizeof(float)) != 0) {
                    // Both places count: the new triangle has to be drawn, and what lay under the
                    // old one has to show again.
                    Include(damage, TriangleBounds(a, 1));
                    Include(damage, TriangleBounds(b, 1));
                }
            }
            // What is left past the common part has no partner. With 5 triangles now and 3 before,
            // triangles 3 and 4 are added here, and the other run has a count of 0 and adds
            // nothing.
            Include(damage, TriangleBounds(nowBatch.triangles.data() + common * kFloatsPerTriangle,
                                           nowCount - common));
            Include(damage, TriangleBounds(wasBatch.triangles.data() + common * kFloatsPerTriangle,
                                           wasCount - common));
        },
        whole);
}

// Swapping hands the older frame's buffers to the next Compare, which overwrites them. A second
// call without a Compare in between would bring the older frame back as the drawn one. If a
// compared frame is not drawn, leaving this call out keeps its changes in the next comparison.
void ScreenChanges::MarkDrawn() {
    std::swap(current_, drawn_);
    drawnValid_ = true;
}

}  // namespace Engine
