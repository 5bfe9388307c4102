#pragma once

#include <array>
#include <string>

#include <boost/describe/class.hpp>

#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/reflect/ReflectDeclare.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace Engine {

class SceneObject;

/// The placement of a UI element: a rectangle relative to its parent's rectangle. It IS the
/// object's Transform (game code moves UI with the Transform API), so an object gets one with
/// `AddComponent<RectTransform>()`, which replaces the plain Transform (keeping its placement), or
/// with CreateUIObject.
///
/// The rectangle: the anchors (anchorMin, anchorMax, fractions of the parent's rectangle) give a
/// reference box; `sizeDelta` is how much bigger the rectangle is than that box, `pivot` (fractions
/// of the rectangle) is the point the local position places, and `anchoredPosition` is the pivot's
/// offset from the anchor reference point (the point of the anchor box at the pivot's fractions).
/// A parent that is not a RectTransform counts as an empty rectangle at its origin.
///
/// `rect()` is always computed from the current values. The local position follows the anchors:
/// every setter here re-applies this element and its subtree at once, and the UI re-applies a
/// root canvas (first thing in the frame, and before drawing) whenever something its setters do
/// not see has changed: the screen size, the canvas's settings, a transform above the canvas, or
/// the shape of the scene (an element made, reparented or activated). So a screen resize or a new
/// parent moves the children with their anchors. A local position set through the Transform API
/// (a tween) is kept: it simply changes the anchored position.
class RectTransform : public Transform {
public:
    enum class Axis { Horizontal, Vertical };
    enum class Edge { Left, Right, Top, Bottom };

    RectTransform() = default;

    Vector2 anchorMin() const { return anchorMin_; }
    void SetAnchorMin(const Vector2& value);
    Vector2 anchorMax() const { return anchorMax_; }
    void SetAnchorMax(const Vector2& value);
    Vector2 pivot() const { return pivot_; }
    void SetPivot(const Vector2& value);
    Vector2 sizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(const Vector2& value);
    Vector2 anchoredPosition() const;
    void SetAnchoredPosition(const Vector2& value);
    /// The rectangle's lower-left corner relative to the lower-left anchor, and its upper-right
    /// corner relative to the upper-right anchor. Setting one keeps the other corner in place.
    Vector2 offsetMin() const;
    void SetOffsetMin(const Vector2& value);
    Vector2 offsetMax() const;
    void SetOffsetMax(const Vector2& value);

    /// The rectangle in this element's own space (the pivot at the origin).
    Rect rect() const;
    /// Corners in world space (screen pixels on an overlay canvas): bottom-left, top-left,
    /// top-right, bottom-right.
    std::array<Vector3, 4> GetWorldCorners() const;
    std::array<Vector3, 4> GetLocalCorners() const;
    /// Changes sizeDelta so the rectangle is `size` long along `axis`, anchors unchanged.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    /// Anchors to one parent edge, `inset` from it, `size` long along that edge's axis.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
    /// True when the screen point (pixels, origin bottom-left) falls inside the rectangle.
    bool ContainsScreenPoint(const Vector2& screenPoint) const;
    /// Applies the anchors to this element and its whole subtree now.
    void ForceUpdateRectTransforms();

    /// The parent's rectangle in the parent's space (empty when the parent is not a RectTransform).
    Rect parentRect() const;

protected:
    void CopiedFrom(const Transform& original) override;

private:
    friend class Canvas;
    void ApplyLayout();
    void ApplySubtree();
    /// ApplySubtree, given the parent's rectangle and transform.
    void ApplySubtreeWithin(const Rect& parentRectangle, Transform* parentTransform);
    /// The anchor reference point in the parent's space.
    Vector2 AnchorReference() const;
    Vector2 AnchorReferenceWithin(const Rect& parentRectangle) const;
    Rect RectWithin(const Rect& parentRectangle) const;
    /// Changes a value that moves the rectangle, keeping the anchored position.
    template <class F>
    void Change(F&& change);

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 sizeDelta_{100.0f, 100.0f};
    Vector2 pivot_{0.5f, 0.5f};

    // Runtime-only: the anchor reference the local position was last placed from, and under which
    // parent, so a later pass knows which anchored position to keep.
    bool applied_ = false;
    Vector2 appliedReference_;
    Ref<Transform> appliedParent_;

    BOOST_DESCRIBE_CLASS(RectTransform, (Transform), (), (), (anchorMin_, anchorMax_, sizeDelta_, pivot_))
};

/// A new scene object that carries a RectTransform, under `parent` (or at the root of the active
/// scene).
SceneObject* CreateUIObject(std::string name, Transform* parent = nullptr);

}  // namespace Engine

ENGINE_REFLECT_DECLARE(Engine::RectTransform);
