#pragma once

#include <array>

#include "platform/math/Color.h"
#include "platform/math/Rect.h"
#include "platform/scene/Ref.h"

namespace Engine {

class RectTransform;
class SceneObject;

/// The visible mark of the keyboard's focus: a frame drawn around a control's rectangle, above
/// every canvas and never hit by the pointer. Its objects are made on first use under the owner's
/// object, so they live and go with it (a scene change that destroys the owner takes them along,
/// and the next Show makes them again).
class FocusRing {
public:
    /// Width of each side and the gap between the control's edge and the frame, screen pixels.
    static constexpr float kThickness = 4.0f;
    static constexpr float kGap = 3.0f;
    /// Bright amber on a dark edge: it shows on the light panels and on the coloured buttons alike.
    static constexpr Color kColor{1.0f, 0.76f, 0.0f, 1.0f};
    static constexpr Color kEdgeColor{0.1f, 0.1f, 0.15f, 0.9f};
    /// Above any canvas a layout would use.
    static constexpr int kSortingOrder = 30000;

    /// Frames `target`'s rectangle on the screen, making the ring under `owner` if need be.
    void Show(SceneObject& owner, const RectTransform& target);
    void Hide();
    bool IsShown() const;
    /// The screen rectangle framed (the control's, without the gap), as of the last Show.
    Rect framed() const { return framed_; }
    /// The ring's root object, null until first shown.
    SceneObject* object() const { return root_.get(); }

private:
    void Make(SceneObject& owner);

    Ref<SceneObject> root_;
    /// Four dark edges, then four amber sides over them.
    std::array<Ref<RectTransform>, 8> bars_;
    Rect framed_;
};

}  // namespace Engine
