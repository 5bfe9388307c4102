/*
 * Frames a control with two nested bands of four thin images on a canvas of its own. The first
 * Show builds the objects through Make; later calls move them, and Hide just deactivates the root.
 * World corners serve directly as canvas positions, which depends on the pixel-sized canvas set up
 * in Make.
 */
#include "platform/ui/FocusRing.h"

#include <algorithm>

#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace Engine {

void FocusRing::Make(SceneObject& owner) {
    SceneObject* root = CreateUIObject("FocusRing", owner.transform());
    auto* canvas = root->AddComponent<Canvas>();
    // One canvas unit is one screen pixel, so the sides are placed in screen pixels.
    canvas->scaleMode = CanvasScaleMode::ConstantPixelSize;
    canvas->scaleFactorSetting = 1.0f;
    canvas->sortingOrder = kSortingOrder;
    for (std::size_t k = 0; k < bars_.size(); ++k) {
        SceneObject* bar = CreateUIObject(k < 4 ? "Edge" : "Side", root->transform());
        auto* rect = static_cast<RectTransform*>(bar->transform());
        // With anchors and pivot at zero, the anchored position is the bar's lower-left corner
        // measured from the canvas's, as place in Show expects.
        rect->SetAnchorMin(Vector2::zero);
        rect->SetAnchorMax(Vector2::zero);
        rect->SetPivot(Vector2::zero);
        auto* image = bar->AddComponent<Image>();
        image->color = k < 4 ? kEdgeColor : kColor;
        // Keeps the bars out of RaycastAll, so the ring cannot cover the control it frames.
        image->raycastTarget = false;
        bars_[k] = rect;
    }
    root_ = root;
}

void FocusRing::Show(SceneObject& owner, const RectTransform& target) {
    if (!root_.get()) {
        Make(owner);
    }
    const auto corners = target.GetWorldCorners();
    // Minimum and maximum keep the sizes positive when the control is mirrored.
    const float left = std::min(corners[0].x, corners[2].x);
    const float right = std::max(corners[0].x, corners[2].x);
    const float bottom = std::min(corners[0].y, corners[2].y);
    const float top = std::max(corners[0].y, corners[2].y);
    framed_ = Rect::MinMaxRect(left, bottom, right, top);
    const auto place = [&](std::size_t k, float outset, float thickness) {
        // For a left side at 100, outset 2 and thickness 3, the bar covers 95 to 98.
        const float x0 = left - outset - thickness;
        const float x1 = right + outset + thickness;
        const float y0 = bottom - outset - thickness;
        const float y1 = top + outset + thickness;
        const Rect sides[4] = {Rect(x0, y0, x1 - x0, thickness), Rect(x0, y1 - thickness, x1 - x0, thickness),
                               Rect(x0, y0, thickness, y1 - y0),
                               Rect(x1 - thickness, y0, thickness, y1 - y0)};
        for (std::size_t side = 0; side < 4; ++side) {
            if (RectTransform* bar = bars_[k + side].get()) {
                bar->SetSizeDelta(sides[side].size());
                bar->SetAnchoredPosition(sides[side].position());
            }
        }
    };
    // Starts one pixel nearer and is two thicker than the second band, so it shows by one pixel on
    // both sides of it.
    place(0, kGap - 1.0f, kThickness + 2.0f);
    place(4, kGap, kThickness);
    if (!root_->activeSelf()) {
        root_->SetActive(true);
    }
}

void FocusRing::Hide() {
    if (SceneObject* root = root_.get(); root && root->activeSelf()) {
        root->SetActive(false);
    }
}

bool FocusRing::IsShown() const {
    const SceneObject* root = root_.get();
    // Also false while a parent is inactive, even if the root's own flag is on.
    return root && root->activeInHierarchy();
}

}  // namespace Engine
