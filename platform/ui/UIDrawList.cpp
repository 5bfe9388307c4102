/*
 * Builds, for each root canvas, an ordered list of batches with one texture each and vertices
 * already in screen space. Build walks the graphics in draw order and gives each a UIMeshBuilder
 * carrying its transform and colour, into which Populate adds shapes. The builders of one canvas
 * share Build's batch count, so a graphic can continue its predecessor's batch. Batches from the
 * previous build are reused: those at or past the count are stale until BatchFor claims them.
 */
#include "platform/ui/UIDrawList.h"

#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"

namespace Engine {

UIMeshBuilder::UIMeshBuilder(UICanvasDrawList& list, std::size_t& batchCount, const Matrix4x4& localToScreen,
                             const Color& multiply)
    : list_(list), batchCount_(batchCount), localToScreen_(localToScreen), multiply_(multiply) {}

// Only the last batch may be continued, to keep the draw order: textures A, B, A make three
// batches, as merging the third into the first would draw it beneath B. The returned reference
// holds only until the next call, which may grow the vector.
UIDrawBatch& UIMeshBuilder::BatchFor(const UITextureSource& texture) {
    auto& batches = list_.batches;
    if (batchCount_ > 0 && batches[batchCount_ - 1].texture == texture) {
        return batches[batchCount_ - 1];
    }
    if (batchCount_ == batches.size()) {
        batches.emplace_back();
    }
    UIDrawBatch& batch = batches[batchCount_++];
    batch.texture = texture;
    // Clearing keeps the capacity, so a reused batch need not allocate again.
    batch.vertices.clear();
    batch.indices.clear();
    return batch;
}

Vector2 UIMeshBuilder::ToScreen(const Vector2& local) const {
    const Vector3 screen = localToScreen_.MultiplyPoint3x4(Vector3(local.x, local.y, 0.0f));
    return {screen.x, screen.y};
}

void UIMeshBuilder::AddQuad(const UITextureSource& texture, const Vector2 (&positions)[4],
                            const Vector2 (&uvs)[4], const Color& color) {
    UIDrawBatch& batch = BatchFor(texture);
    // Indices count from the start of the batch: a second quad has base 4 and adds 4, 5, 6 and 4,
    // 6, 7. The corners must run around the outline, as both triangles share the diagonal from the
    // first to the third.
    const auto base = static_cast<std::uint32_t>(batch.vertices.size());
    const Color shown = color * multiply_;
    for (int i = 0; i < 4; ++i) {
        batch.vertices.push_back(UIVertex{ToScreen(positions[i]), uvs[i], shown});
    }
    for (std::uint32_t index : {0u, 1u, 2u, 0u, 2u, 3u}) {
        batch.indices.push_back(base + index);
    }
}

void UIMeshBuilder::AddQuad(const UITextureSource& texture, const Rect& position, const Rect& uv,
                            const Color& color) {
    const Vector2 positions[4] = {{position.xMin(), position.yMin()},
                                  {position.xMin(), position.yMax()},
                                  {position.xMax(), position.yMax()},
                                  {position.xMax(), position.yMin()}};
    // Listed in the same corner order as the positions, so each corner keeps its own texture
    // coordinate.
    const Vector2 uvs[4] = {
        {uv.xMin(), uv.yMin()}, {uv.xMin(), uv.yMax()}, {uv.xMax(), uv.yMax()}, {uv.xMax(), uv.yMin()}};
    AddQuad(texture, positions, uvs, color);
}

void UIMeshBuilder::AddFan(const UITextureSource& texture, std::span<const Vector2> positions,
                           std::span<const Vector2> uvs, const Color& color) {
    // Checked before BatchFor, so rejected input does not leave an empty batch behind.
    if (positions.size() < 3 || uvs.size() != positions.size()) {
        return;
    }
    UIDrawBatch& batch = BatchFor(texture);
    const auto base = static_cast<std::uint32_t>(batch.vertices.size());
    const Color shown = color * multiply_;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        batch.vertices.push_back(UIVertex{ToScreen(positions[i]), uvs[i], shown});
    }
    // Each triangle starts at the first point: five points give 0 1 2, 0 2 3 and 0 3 4. This fills
    // the outline properly when it is convex.
    for (std::uint32_t i = 1; i + 1 < positions.size(); ++i) {
        batch.indices.push_back(base);
        batch.indices.push_back(base + i);
        batch.indices.push_back(base + i + 1);
    }
}

void UIMeshBuilder::AddScreenQuad(const UITextureSource& texture, const Rect& screen, const Rect& uv,
                                  const Color& color) {
    UIDrawBatch& batch = BatchFor(texture);
    const auto base = static_cast<std::uint32_t>(batch.vertices.size());
    const Color shown = color * multiply_;
    // The positions are already in screen space and skip the transform; the colour is still
    // multiplied.
    batch.vertices.push_back(UIVertex{{screen.xMin(), screen.yMin()}, {uv.xMin(), uv.yMin()}, shown});
    batch.vertices.push_back(UIVertex{{screen.xMin(), screen.yMax()}, {uv.xMin(), uv.yMax()}, shown});
    batch.vertices.push_back(UIVertex{{screen.xMax(), screen.yMax()}, {uv.xMax(), uv.yMax()}, shown});
    batch.vertices.push_back(UIVertex{{screen.xMax(), screen.yMin()}, {uv.xMax(), uv.yMin()}, shown});
    for (std::uint32_t index : {0u, 1u, 2u, 0u, 2u, 3u}) {
        batch.indices.push_back(base + index);
    }
}

std::vector<UICanvasDrawList> UIDrawList::Build() {
    std::vector<UICanvasDrawList> lists;
    Build(lists);
    return lists;
}

void UIDrawList::Build(std::vector<UICanvasDrawList>& lists) {
    UISystem* system = UISystem::Current();
    if (!system) {
        // Cleared so that the caller does not keep drawing lists from an earlier build.
        lists.clear();
        return;
    }
    // Layout and tints must be current before the walk, which reads the rectangles' matrices and
    // the tint colours.
    if (!system->LayoutMatchesScreen()) {
        system->UpdateLayout();
    }
    system->UpdateTints();
    // Scratch shared by every build: the walks below fill them without allocating once they have
    // grown to the scene's size.
    static thread_local std::vector<Canvas*> roots;
    static thread_local std::vector<Graphic*> graphics;
    Canvas::RootCanvasesInDrawOrder(roots);
    // Resizing keeps the surviving lists and their buffers. A slot may have held another canvas
    // before, so its canvas and sorting order are written again below.
    lists.resize(roots.size());
    for (std::size_t i = 0; i < roots.size(); ++i) {
        Canvas* canvas = roots[i];
        UICanvasDrawList& list = lists[i];
        list.canvas = canvas;
        list.sortingOrder = canvas->sortingOrder;
        std::size_t batchCount = 0;
        canvas->GraphicsInDrawOrder(graphics);
        for (Graphic* graphic : graphics) {
            const RectTransform* rect = graphic->rectTransform();
            if (!rect) {
                continue;
            }
            const CanvasGroup::Effect effect = CanvasGroup::Of(*graphic->sceneObject());
            if (effect.alpha <= 0.0f) {
                continue;  // fully faded out: nothing to see
            }
            Color multiply = graphic->tintColor();
            // Group fading multiplies into the tint: a tint alpha of 0.5 in a group at 0.5 gives
            // 0.25, which the builder then multiplies into each shape's own colour.
            multiply.a *= effect.alpha;
            UIMeshBuilder builder(list, batchCount, rect->localToWorldMatrix(), multiply);
            // Populate must not start another build on this thread, which would refill the vector
            // being walked.
            graphic->Populate(builder);
        }
        // Cuts off batches left from a longer previous build: with five before and three now, the
        // last two go.
        list.batches.resize(batchCount);
    }
}

}  // namespace Engine
