#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace Engine {

class Canvas;
class Font;
class Graphic;
class Texture2D;

/// What a batch samples. `None`: no texture (sample white: plain coloured rectangles).
/// `Texture`: an RGBA8 Texture2D (rows bottom-up). `GlyphPage`: page `page` of `font`'s glyph atlas
/// (Font::atlas().pagePixels(page), single channel coverage, rows bottom-up): sample it as alpha
/// with white colour, and re-upload it when atlas().pageVersion(page) changed.
struct UITextureSource {
    enum class Kind { None, Texture, GlyphPage };
    Kind kind = Kind::None;
    Texture2D* texture = nullptr;
    Font* font = nullptr;
    int page = 0;

    friend bool operator==(const UITextureSource&, const UITextureSource&) = default;
};

struct UIVertex {
    /// Screen pixels, origin bottom-left.
    Vector2 position;
    Vector2 uv;
    /// Straight (not premultiplied) colour: the graphic's colour × its selectable tint, with the
    /// alpha of its canvas groups multiplied in. Blend with src-alpha, one-minus-src-alpha.
    Color color;
};

/// Triangles sharing one texture, in the order they are drawn.
struct UIDrawBatch {
    UITextureSource texture;
    std::vector<UIVertex> vertices;
    /// Triangle list, three indices per triangle into `vertices`.
    std::vector<std::uint32_t> indices;
};

/// One root canvas's geometry.
struct UICanvasDrawList {
    Canvas* canvas = nullptr;
    int sortingOrder = 0;
    std::vector<UIDrawBatch> batches;
};

/// How a graphic hands its geometry to the draw list: in its RectTransform's own space; the builder
/// maps it to screen pixels and multiplies the colour. Consecutive geometry with the same texture
/// goes into one batch. Batches beyond `batchCount` of the list are old storage, reused before
/// new ones are made, so a frame like the last allocates nothing.
class UIMeshBuilder {
public:
    UIMeshBuilder(UICanvasDrawList& list, std::size_t& batchCount, const Matrix4x4& localToScreen,
                  const Color& multiply);

    /// A quad with corners in this order: bottom-left, top-left, top-right, bottom-right.
    void AddQuad(const UITextureSource& texture, const Vector2 (&positions)[4], const Vector2 (&uvs)[4],
                 const Color& color);
    void AddQuad(const UITextureSource& texture, const Rect& position, const Rect& uv, const Color& color);
    /// A convex polygon as a fan around its first point.
    void AddFan(const UITextureSource& texture, std::span<const Vector2> positions,
                std::span<const Vector2> uvs, const Color& color);
    /// Geometry already in screen pixels (text laid out at screen resolution).
    void AddScreenQuad(const UITextureSource& texture, const Rect& screen, const Rect& uv,
                       const Color& color);

private:
    UIDrawBatch& BatchFor(const UITextureSource& texture);
    Vector2 ToScreen(const Vector2& local) const;

    UICanvasDrawList& list_;
    std::size_t& batchCount_;
    Matrix4x4 localToScreen_;
    Color multiply_;
};

/// The UI's draw list: per root canvas, in draw order (sortingOrder, then hierarchy order), the
/// batches of every visible graphic in hierarchy order (a parent under its children, later
/// siblings on top). Selectable tints are brought up to date first (and the layout, when the
/// screen size changed since the frame's layout pass). The GL backend uploads and draws this;
/// tests read it headless. Pointers stay valid until objects change.
class UIDrawList {
public:
    static std::vector<UICanvasDrawList> Build();
    /// The same into `lists`, reusing the storage of the lists, batches and vertices already
    /// there: the renderer keeps one and rebuilds it each frame without allocating.
    static void Build(std::vector<UICanvasDrawList>& lists);
};

}  // namespace Engine
