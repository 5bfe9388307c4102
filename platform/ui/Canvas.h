#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <boost/describe/class.hpp>
#include <boost/describe/enum.hpp>

#include "platform/math/Vector2.h"
#include "platform/reflect/ReflectDeclare.h"
#include "platform/scene/Behaviour.h"

namespace Engine {

class Graphic;
class RectTransform;

/// How a root canvas turns the screen size into its own size.
enum class CanvasScaleMode {
    /// One canvas unit is `scaleFactor` pixels.
    ConstantPixelSize,
    /// The canvas keeps the reference resolution's proportions: the scale is interpolated in log
    /// space between width / reference width and height / reference height by `matchWidthOrHeight`
    /// (0 matches the width, 1 the height).
    ScaleWithScreenSize,
};
BOOST_DESCRIBE_ENUM(CanvasScaleMode, ConstantPixelSize, ScaleWithScreenSize)

/// A screen-space overlay surface: the root of a UI tree, drawn over the scene. Its object needs a
/// RectTransform (one is added when missing). A root canvas (no Canvas above it) covers the screen:
/// its rectangle is the screen size divided by the scale, centred, scaled to pixels, so world
/// positions below it are screen pixels. Canvases draw in `sortingOrder`, ties in hierarchy order;
/// a canvas under another canvas is part of that canvas's drawing.
class Canvas : public Behaviour {
public:
    int sortingOrder = 0;
    CanvasScaleMode scaleMode = CanvasScaleMode::ConstantPixelSize;
    /// The scale in ConstantPixelSize mode.
    float scaleFactorSetting = 1.0f;
    Vector2 referenceResolution{800.0f, 600.0f};
    float matchWidthOrHeight = 0.0f;

    /// The scale in effect (pixels per canvas unit), as of the last layout pass.
    float scaleFactor() const;
    /// No Canvas above this one.
    bool isRootCanvas() const;
    RectTransform* rectTransform() const;

    /// Places this root canvas on the screen and applies every anchor below it.
    void UpdateLayout();
    /// The graphics below this canvas in drawing order (active objects, enabled graphics).
    std::vector<Graphic*> GraphicsInDrawOrder() const;
    /// The same into `out` (cleared first), reusing its storage: what per-frame walks use.
    void GraphicsInDrawOrder(std::vector<Graphic*>& out) const;
    /// The same list as kept by the canvas: walked again only after the shape of a scene changed
    /// (Runtime::StructureVersion), so it stays valid until then; per-frame readers that call no
    /// user code read it in place.
    const std::vector<Graphic*>& graphicsInDrawOrder() const;

    /// Every enabled root canvas of the running engine, in drawing order (bottom first).
    static std::vector<Canvas*> RootCanvasesInDrawOrder();
    /// The same into `out` (cleared first), reusing its storage.
    static void RootCanvasesInDrawOrder(std::vector<Canvas*>& out);

private:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    float computedScale_ = 1.0f;
    /// Where the scene walk met this canvas's object, for the draw-order sort.
    std::size_t hierarchyIndex_ = 0;

    mutable std::vector<Graphic*> drawOrder_;
    mutable std::uint64_t drawOrderVersion_ = 0;

    /// What a root canvas's last layout pass was made from: while all of it holds (and no
    /// transform on the way to the canvas moved), the anchors below it are already applied, since
    /// a rectangle's setters apply their own subtree at once.
    struct LayoutKey {
        std::uint64_t structureVersion = 0;
        int screenWidth = 0;
        int screenHeight = 0;
        CanvasScaleMode scaleMode = CanvasScaleMode::ConstantPixelSize;
        float scaleFactorSetting = 0;
        Vector2 referenceResolution;
        float matchWidthOrHeight = 0;
        bool operator==(const LayoutKey&) const = default;
    };
    bool laidOut_ = false;
    LayoutKey layoutKey_;
    std::uint64_t layoutChainStamp_ = 0;

    BOOST_DESCRIBE_CLASS(Canvas, (Behaviour),
                         (sortingOrder, scaleMode, scaleFactorSetting, referenceResolution,
                          matchWidthOrHeight),
                         (), ())
};

}  // namespace Engine

ENGINE_REFLECT_DECLARE(Engine::CanvasScaleMode);
ENGINE_REFLECT_DECLARE(Engine::Canvas);
