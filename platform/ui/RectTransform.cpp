#include "platform/ui/RectTransform.h"

#include <cmath>
#include <cstring>

#include "platform/reflect/Reflect.h"
#include "platform/reflect/ValueRef.h"
#include "platform/scene/CachedCast.h"
#include "platform/scene/SceneObject.h"
#include "platform/scenefile/SceneFileTransforms.h"

ENGINE_REFLECT_DEFINE(Engine::RectTransform);

namespace {

// The "rectTransform" section of scene files. Anchors, pivot and size go first, so that the
// positions given after them are placed against the final rectangle; the offsets are read only
// (they follow from the others when written).
[[maybe_unused]] const bool kFileSectionRegistered = [] {
    using Engine::RectTransform;
    using Engine::Transform;
    using Engine::Vector2;
    using Setter = void (RectTransform::*)(const Vector2&);
    using Getter = Vector2 (RectTransform::*)() const;
    Engine::SceneFileTransformSection section;
    section.key = "rectTransform";
    section.transformType = &Engine::TypeOf<RectTransform>();
    auto part = [&](const char* name, Setter set, Getter get) {
        Engine::SceneFileTransformSection::Part made;
        made.name = name;
        made.type = &Engine::TypeOf<Vector2>();
        // The static_cast checks nothing, so these functions may be called only with a
        // RectTransform, the type named in section.transformType.
        made.set = [set](Transform& transform, const Engine::ValueRef& value) {
            (static_cast<RectTransform&>(transform).*set)(value.As<const Vector2>());
        };
        if (get) {
            made.get = [get](const Transform& transform) {
                return Engine::Value::From((static_cast<const RectTransform&>(transform).*get)());
            };
        }
        section.parts.push_back(std::move(made));
    };
    part("anchorMin", &RectTransform::SetAnchorMin, &RectTransform::anchorMin);
    part("anchorMax", &RectTransform::SetAnchorMax, &RectTransform::anchorMax);
    part("pivot", &RectTransform::SetPivot, &RectTransform::pivot);
    part("sizeDelta", &RectTransform::SetSizeDelta, &RectTransform::sizeDelta);
    part("anchoredPosition", &RectTransform::SetAnchoredPosition, &RectTransform::anchoredPosition);
    part("offsetMin", &RectTransform::SetOffsetMin, nullptr);
    part("offsetMax", &RectTransform::SetOffsetMax, nullptr);
    Engine::SceneFileTransforms::Register(std::move(section));
    return true;
}();

}  // namespace

namespace Engine {

namespace {

const RectTransform* ParentRect(const Transform& transform) {
    // Null for a root element as well as for a parent of another transform type.
    return dynamic_cast<const RectTransform*>(transform.parent());
}

Vector2 Lerp(const Vector2& a, const Vector2& b, const Vector2& t) {
    return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y};
}

}  // namespace

Rect RectTransform::parentRect() const {
    const RectTransform* parent = ParentRect(*this);
    // The parent's rect() asks for its own parent's rectangle in turn, so the cost grows with the
    // depth of nested RectTransforms.
    return parent ? parent->rect() : Rect();
}

Vector2 RectTransform::AnchorReference() const {
    return AnchorReferenceWithin(parentRect());
}

// For a parent rectangle from (-200, -100) to (200, 100), anchors (0, 0) and (1, 1) span all of
// it, and a pivot of (0.25, 0.5) gives the reference (-100, 0).
Vector2 RectTransform::AnchorReferenceWithin(const Rect& parent) const {
    const Vector2 boxMin{parent.x + anchorMin_.x * parent.width, parent.y + anchorMin_.y * parent.height};
    const Vector2 boxMax{parent.x + anchorMax_.x * parent.width, parent.y + anchorMax_.y * parent.height};
    return Lerp(boxMin, boxMax, pivot_);
}

Rect RectTransform::rect() const {
    return RectWithin(parentRect());
}

Rect RectTransform::RectWithin(const Rect& parent) const {
    // The anchors' share of the parent plus sizeDelta: in a parent 400 wide, anchors 0 and 1 with
    // a delta of -20 give 380. With both anchors equal, sizeDelta is the size itself. A pivot of
    // 0.25 then puts the left edge at -95.
    const Vector2 size{(anchorMax_.x - anchorMin_.x) * parent.width + sizeDelta_.x,
                       (anchorMax_.y - anchorMin_.y) * parent.height + sizeDelta_.y};
    return Rect(-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y);
}

Vector2 RectTransform::anchoredPosition() const {
    const Vector3 local = localPosition();
    // The recorded reference is used, not the current one, so that a resize of the parent does not
    // change the answer. With a centred parent pivot and both anchors at the right edge, a parent
    // growing from 400 to 600 moves the reference from 200 to 300; a local x of 190 still reads as
    // -10, and the next layout pass moves it to 290.
    const Vector2 reference =
        applied_ && appliedParent_.get() == parent() ? appliedReference_ : AnchorReference();
    return {local.x - reference.x, local.y - reference.y};
}

void RectTransform::SetAnchoredPosition(const Vector2& value) {
    const Vector2 reference = AnchorReference();
    // Only x and y come from the anchors; z is kept. The reference recorded below must be the one
    // added here, or the next read would return another value.
    SetLocalPosition({reference.x + value.x, reference.y + value.y, localPosition().z});
    applied_ = true;
    appliedReference_ = reference;
    appliedParent_ = parent();
}

// A copy's local position was placed against the original's parent rectangle. Without the
// reference it was placed from, the next layout pass would take that position as already placed
// against the copy's parent, and an element anchored anywhere but its parent's pivot would stay
// where the original's (often empty, in a prefab) parent put it. With it, the copy keeps the
// original's anchored position and the pass places it against its own parent.
void RectTransform::CopiedFrom(const Transform& original) {
    const auto* from = dynamic_cast<const RectTransform*>(&original);
    if (!from || !from->applied_ || from->appliedParent_.get() != from->parent()) {
        return;
    }
    applied_ = true;
    appliedReference_ = from->appliedReference_;
    appliedParent_ = parent();
}

void RectTransform::ApplyLayout() {
    // The anchored position stays what it was relative to the reference it was placed from; a
    // new parent keeps the world position instead (the local one was already converted).
    SetAnchoredPosition(anchoredPosition());
}

void RectTransform::ApplySubtree() {
    ApplySubtreeWithin(parentRect(), parent());
}

// ApplyLayout for a whole subtree, handing each element's rectangle down to its children: a pass
// only moves local positions, which no rectangle depends on, so the rectangles stay valid while it
// runs, and each one is computed once instead of once per descendant.
void RectTransform::ApplySubtreeWithin(const Rect& parentRectangle, Transform* parentTransform) {
    // As SetAnchoredPosition(anchoredPosition()), with the same arithmetic.
    const Vector2 reference = AnchorReferenceWithin(parentRectangle);
    const Vector3 local = localPosition();
    const bool sameParent = appliedParent_.get() == parentTransform;
    // When the element was never placed, or has a new parent, this equals the new reference: the
    // element stays where it is, apart from rounding, and only the record is brought up to date.
    const Vector2 placedFrom = applied_ && sameParent ? appliedReference_ : reference;
    const Vector2 anchored{local.x - placedFrom.x, local.y - placedFrom.y};
    const Vector3 placed{reference.x + anchored.x, reference.y + anchored.y, local.z};
    // An element already in place keeps its transform untouched (and its change stamp).
    if (std::memcmp(&placed, &local, sizeof placed) != 0) {
        SetLocalPosition(placed);
    }
    applied_ = true;
    appliedReference_ = reference;
    if (!sameParent) {
        appliedParent_ = parentTransform;
    }
    SceneObject* object = sceneObject();
    if (!object) {
        return;
    }
    const Rect own = RectWithin(parentRectangle);
    // A child with another kind of transform ends the descent on its branch, so a RectTransform
    // below it is not reached by this pass.
    for (int i = 0; i < object->childCount(); ++i) {
        SceneObject* child = object->GetChild(i);
        if (child && child->IsAlive()) {
            if (auto* rect = CachedCast<RectTransform>(child->transform())) {
                rect->ApplySubtreeWithin(own, this);
            }
        }
    }
}

void RectTransform::ForceUpdateRectTransforms() {
    ApplySubtree();
}

template <class F>
void RectTransform::Change(F&& change) {
    // Read before the change, because an element not yet placed under this parent measures from
    // its current anchors and pivot, which the change may move. Writing the value back afterwards
    // places it from the new reference.
    const Vector2 anchored = anchoredPosition();
    change();
    SetAnchoredPosition(anchored);
    SceneObject* object = sceneObject();
    if (!object) {
        return;
    }
    // The children are anchored to this rectangle, so they follow once it has its new values. Each
    // ApplySubtree call reads the updated rectangle through parentRect().
    for (int i = 0; i < object->childCount(); ++i) {
        SceneObject* child = object->GetChild(i);
        if (child && child->IsAlive()) {
            if (auto* rect = dynamic_cast<RectTransform*>(child->transform())) {
                rect->ApplySubtree();
            }
        }
    }
}

void RectTransform::SetAnchorMin(const Vector2& value) {
    Change([&] { anchorMin_ = value; });
}
void RectTransform::SetAnchorMax(const Vector2& value) {
    Change([&] { anchorMax_ = value; });
}
void RectTransform::SetPivot(const Vector2& value) {
    Change([&] { pivot_ = value; });
}
void RectTransform::SetSizeDelta(const Vector2& value) {
    Change([&] { sizeDelta_ = value; });
}

// The pivot splits sizeDelta between the two corners. An anchored x of 10, a delta of 100 and a
// pivot of 0.5 give an offsetMin of -40 and an offsetMax of 60.
Vector2 RectTransform::offsetMin() const {
    const Vector2 anchored = anchoredPosition();
    return {anchored.x - sizeDelta_.x * pivot_.x, anchored.y - sizeDelta_.y * pivot_.y};
}

Vector2 RectTransform::offsetMax() const {
    const Vector2 anchored = anchoredPosition();
    return {anchored.x + sizeDelta_.x * (1.0f - pivot_.x), anchored.y + sizeDelta_.y * (1.0f - pivot_.y)};
}

void RectTransform::SetOffsetMin(const Vector2& value) {
    // Moving this corner by `change` shrinks the size by as much, and the pivot has to move by the
    // share beyond it to hold the opposite corner. From x offsets -40 and 60 with pivot 0.5,
    // setting -20 gives a change of 20, a delta of 80 and an anchored x of 20, so offsetMax stays
    // 60.
    const Vector2 change = value - offsetMin();
    const Vector2 anchored = anchoredPosition();
    Change([&] { sizeDelta_ = sizeDelta_ - change; });
    SetAnchoredPosition(
        {anchored.x + change.x * (1.0f - pivot_.x), anchored.y + change.y * (1.0f - pivot_.y)});
}

void RectTransform::SetOffsetMax(const Vector2& value) {
    // The mirror case: the size grows by `change` and the pivot moves by its own fraction of it.
    // Raising offsetMax from 60 to 80 with pivot 0.5 turns a delta of 100 into 120 and an anchored
    // x of 10 into 20, so offsetMin stays -40.
    const Vector2 change = value - offsetMax();
    const Vector2 anchored = anchoredPosition();
    Change([&] { sizeDelta_ = sizeDelta_ + change; });
    SetAnchoredPosition({anchored.x + change.x * pivot_.x, anchored.y + change.y * pivot_.y});
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
    const Rect r = rect();
    return {Vector3(r.xMin(), r.yMin(), 0.0f), Vector3(r.xMin(), r.yMax(), 0.0f),
            Vector3(r.xMax(), r.yMax(), 0.0f), Vector3(r.xMax(), r.yMin(), 0.0f)};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    std::array<Vector3, 4> corners = GetLocalCorners();
    for (Vector3& corner : corners) {
        // Each corner is transformed on its own, so under rotation the result need not be aligned
        // with the axes.
        corner = TransformPoint(corner);
    }
    return corners;
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const Vector2 parentSize = parentRect().size();
    Vector2 delta = sizeDelta_;
    if (axis == Axis::Horizontal) {
        // In a parent 400 wide, anchors 0.25 and 0.75 already supply 200, so a size of 250 needs a
        // delta of 50. With the anchors apart, the length changes again when the parent is
        // resized.
        delta.x = size - parentSize.x * (anchorMax_.x - anchorMin_.x);
    } else {
        delta.y = size - parentSize.y * (anchorMax_.y - anchorMin_.y);
    }
    SetSizeDelta(delta);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    const bool horizontal = edge == Edge::Left || edge == Edge::Right;
    const bool fromEnd = edge == Edge::Right || edge == Edge::Top;
    const float anchor = fromEnd ? 1.0f : 0.0f;
    // Bringing both anchors to the edge makes sizeDelta the full length on that axis. The other
    // axis keeps its anchors, size and position.
    Change([&] {
        if (horizontal) {
            anchorMin_.x = anchorMax_.x = anchor;
            sizeDelta_.x = size;
        } else {
            anchorMin_.y = anchorMax_.y = anchor;
            sizeDelta_.y = size;
        }
    });
    Vector2 anchored = anchoredPosition();
    // The offset runs from the edge to the pivot, not to the near side. With inset 10, size 100
    // and pivot 0.25, Left gives 10 + 25 = 35 and Right gives -10 - 75 = -85, which leaves the
    // right side at -10.
    const float offset = fromEnd ? -inset - size * (1.0f - (horizontal ? pivot_.x : pivot_.y))
                                 : inset + size * (horizontal ? pivot_.x : pivot_.y);
    if (horizontal) {
        anchored.x = offset;
    } else {
        anchored.y = offset;
    }
    SetAnchoredPosition(anchored);
}

bool RectTransform::ContainsScreenPoint(const Vector2& screenPoint) const {
    // Testing in the element's own space makes rotation and scale count without any extra work.
    const Vector3 local = InverseTransformPoint(Vector3(screenPoint.x, screenPoint.y, 0.0f));
    const Rect r = rect();
    // Coordinates that are not finite, as a degenerate transform can give, never count as inside.
    // The size test is needed because the comparisons below include the edges and would accept a
    // point lying exactly on an empty rectangle.
    if (!std::isfinite(local.x) || !std::isfinite(local.y) || r.width <= 0.0f || r.height <= 0.0f) {
        return false;
    }
    return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

SceneObject* CreateUIObject(std::string name, Transform* parent) {
    // If no object is created, the null goes back to the caller, who must check for it.
    SceneObject* object = SceneObject::Create(std::move(name), parent);
    if (object) {
        // A new element starts on its anchors, whatever its parent's rectangle.
        object->AddComponent<RectTransform>()->SetAnchoredPosition(Vector2::zero);
    }
    return object;
}

}  // namespace Engine
