#include "platform/ui/UIDrawList.h"

#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"

namespace Engine {

UIMeshBuilder::UIMeshBuilder(std::vector<UIDrawBatch>& batches, const Matrix4x4& localToScreen,
                             const Color& multiply)
    : batches_(batches), localToScreen_(localToScreen), multiply_(multiply) {}

UIDrawBatch& UIMeshBuilder::BatchFor(const UITextureSource& texture) {
    if (batches_.empty() || !(batches_.back().texture == texture)) {
        batches_.push_back(UIDrawBatch{texture, {}, {}});
    }
    return batches_.back();
}

Vector2 UIMeshBuilder::ToScreen(const Vector2& local) const {
    const Vector3 screen = localToScreen_.MultiplyPoint3x4(Vector3(local.x, local.y, 0.0f));
    return {screen.x, screen.y};
}

void UIMeshBuilder::AddQuad(const UITextureSource& texture, const Vector2 (&positions)[4],
                            const Vector2 (&uvs)[4], const Color& color) {
    UIDrawBatch& batch = BatchFor(texture);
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
    const Vector2 uvs[4] = {
        {uv.xMin(), uv.yMin()}, {uv.xMin(), uv.yMax()}, {uv.xMax(), uv.yMax()}, {uv.xMax(), uv.yMin()}};
    AddQuad(texture, positions, uvs, color);
}

void UIMeshBuilder::AddFan(const UITextureSource& texture, const std::vector<Vector2>& positions,
                           const std::vector<Vector2>& uvs, const Color& color) {
    if (positions.size() < 3 || uvs.size() != positions.size()) {
        return;
    }
    UIDrawBatch& batch = BatchFor(texture);
    const auto base = static_cast<std::uint32_t>(batch.vertices.size());
    const Color shown = color * multiply_;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        batch.vertices.push_back(UIVertex{ToScreen(positions[i]), uvs[i], shown});
    }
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
    UISystem* system = UISystem::Current();
    if (!system) {
        return lists;
    }
    system->UpdateLayout();
    system->UpdateTints();
    for (Canvas* canvas : Canvas::RootCanvasesInDrawOrder()) {
        UICanvasDrawList list;
        list.canvas = canvas;
        list.sortingOrder = canvas->sortingOrder;
        for (Graphic* graphic : canvas->GraphicsInDrawOrder()) {
            const RectTransform* rect = graphic->rectTransform();
            if (!rect) {
                continue;
            }
            const CanvasGroup::Effect effect = CanvasGroup::Of(*graphic->sceneObject());
            if (effect.alpha <= 0.0f) {
                continue;  // fully faded out: nothing to see
            }
            Color multiply = graphic->tintColor();
            multiply.a *= effect.alpha;
            UIMeshBuilder builder(list.batches, rect->localToWorldMatrix(), multiply);
            graphic->Populate(builder);
        }
        lists.push_back(std::move(list));
    }
    return lists;
}

}  // namespace Engine
