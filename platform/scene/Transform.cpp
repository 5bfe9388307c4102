/*
 * World placement is computed on demand: each transform stores local values, and the world getters
 * walk the parent chain through the owning scene objects, so nothing here has to be refreshed when
 * an ancestor moves. World setters go the other way, turning the world value into the parent's
 * space before storing it. Writes to local values renew the change stamp, which lets ChainStamp
 * tell callers whether a placement may have moved. Reparenting and sibling order are handed to the
 * current Runtime.
 */
#include "platform/scene/Transform.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Runtime.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace Engine {

namespace {

// Null both for a detached transform and for one on a root object, so callers treat local values
// as world values in either case.
Transform* ParentTransform(const Transform& transform) {
    SceneObject* object = transform.sceneObject();
    return object && object->parent() ? object->parent()->transform() : nullptr;
}

// A divisor within 1e-12 of zero yields 0 instead of infinity or NaN, so a flattened axis cannot
// spread bad numbers. The test uses the magnitude, so negative (mirroring) scales divide normally.
float SafeDivide(float a, float b) {
    return std::fabs(b) > 1e-12f ? a / b : 0.0f;
}

}  // namespace

Transform* Transform::parent() const {
    return ParentTransform(*this);
}

// With stamps 5 here, 9 on the parent and 7 on the grandparent the result is 9. A caller that
// remembered 8 thus learns that something on the chain changed.
std::uint64_t Transform::ChainStamp() const {
    std::uint64_t stamp = changeStamp_.value;
    for (const SceneObject* object = sceneObject() ? sceneObject()->parent() : nullptr; object;
         object = object->parent()) {
        if (const Transform* transform = object->transform()) {
            stamp = std::max(stamp, transform->changeStamp_.value);
        }
    }
    return stamp;
}

// Its own rotation and scale play no part. Under an unrotated parent at (10, 0, 0) with scale 2, a
// local position of (3, 0, 0) gives (16, 0, 0).
Vector3 Transform::position() const {
    const Transform* p = parent();
    return p ? p->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(const Vector3& position) {
    const Transform* p = parent();
    localPosition_ = p ? p->InverseTransformPoint(position) : position;
    changeStamp_.Renew();
}

Quaternion Transform::rotation() const {
    const Transform* p = parent();
    if (!p) {
        return localRotation_;
    }
    // The parent's rotation stands on the left, so the local one is applied first.
    return HasIdentityRotation() ? p->rotation() : p->rotation() * localRotation_;
}

void Transform::SetRotation(const Quaternion& rotation) {
    const Transform* p = parent();
    // Normalizing keeps rounding errors from building up when rotations are read, multiplied and
    // stored repeatedly.
    localRotation_ = (p ? Quaternion::Inverse(p->rotation()) * rotation : rotation).normalized();
    changeStamp_.Renew();
}

void Transform::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
    SetPosition(position);
    SetRotation(rotation);
}

// A product per component that ignores rotations: a child turned 90 degrees about z under a parent
// scaled (2, 1, 1) still reports (2, 1, 1), though its own y axis is the stretched one.
Vector3 Transform::lossyScale() const {
    const Transform* p = parent();
    if (!p) {
        return localScale_;
    }
    const Vector3 parentScale = p->lossyScale();
    return {parentScale.x * localScale_.x, parentScale.y * localScale_.y, parentScale.z * localScale_.z};
}

Matrix4x4 Transform::localToWorldMatrix() const {
    const Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    const Transform* p = parent();
    return p ? p->localToWorldMatrix() * local : local;
}

Matrix4x4 Transform::worldToLocalMatrix() const {
    return localToWorldMatrix().inverse();
}

// Works outward from this transform; after each step the point is in the space of the next
// ancestor, and past the root it is in world space.
Vector3 Transform::TransformPoint(const Vector3& point) const {
    Vector3 local = LocalToParentPoint(point);
    for (const Transform* p = parent(); p; p = p->parent()) {
        local = p->LocalToParentPoint(local);
    }
    return local;
}

Vector3 Transform::TransformDirection(const Vector3& direction) const {
    return rotation() * direction;
}

Vector3 Transform::TransformVector(const Vector3& vector) const {
    const Vector3 scaled{vector.x * localScale_.x, vector.y * localScale_.y, vector.z * localScale_.z};
    const Vector3 local = localRotation_ * scaled;
    const Transform* p = parent();
    return p ? p->TransformVector(local) : local;
}

// Undoes TransformPoint from the root inward: the recursion first brings the point into the
// parent's space, then move, rotation and scale are undone in that order. With local position (1,
// 0, 0), scale 2 and no rotation, a parent-space (7, 0, 0) becomes (6, 0, 0), then (3, 0, 0). An
// axis with zero scale comes back as 0.
Vector3 Transform::InverseTransformPoint(const Vector3& point) const {
    const Transform* p = parent();
    const Vector3 inParent = p ? p->InverseTransformPoint(point) : point;
    // The identity parts are skipped, as in LocalToParentPoint: the same result, less work.
    const Vector3 moved = HasZeroPosition() ? inParent : inParent - localPosition_;
    const Vector3 unrotated = HasIdentityRotation() ? moved : Quaternion::Inverse(localRotation_) * moved;
    if (HasUnitScale()) {
        return unrotated;
    }
    return {SafeDivide(unrotated.x, localScale_.x), SafeDivide(unrotated.y, localScale_.y),
            SafeDivide(unrotated.z, localScale_.z)};
}

Vector3 Transform::InverseTransformDirection(const Vector3& direction) const {
    return Quaternion::Inverse(rotation()) * direction;
}

Vector3 Transform::InverseTransformVector(const Vector3& vector) const {
    const Transform* p = parent();
    const Vector3 inParent = p ? p->InverseTransformVector(vector) : vector;
    const Vector3 unrotated = Quaternion::Inverse(localRotation_) * inParent;
    return {SafeDivide(unrotated.x, localScale_.x), SafeDivide(unrotated.y, localScale_.y),
            SafeDivide(unrotated.z, localScale_.z)};
}

// For Self the translation is turned by the world rotation but not scaled, so its length stays in
// world units even under a scaled parent.
void Transform::Translate(const Vector3& translation, Space relativeTo) {
    SetPosition(position() + (relativeTo == Space::Self ? TransformDirection(translation) : translation));
}

void Transform::Rotate(const Vector3& eulerDegrees, Space relativeTo) {
    const Quaternion turn = Quaternion::Euler(eulerDegrees);
    // Multiplying on the right turns about the object's own axes and needs no parent. Multiplying
    // the world rotation on the left turns about the world axes, and SetRotation then converts the
    // result back to local.
    if (relativeTo == Space::Self) {
        SetLocalRotation(localRotation_ * turn);
    } else {
        SetRotation(turn * rotation());
    }
}

void Transform::Rotate(const Vector3& axis, float degrees, Space relativeTo) {
    if (relativeTo == Space::Self) {
        SetLocalRotation(localRotation_ * Quaternion::AngleAxis(degrees, axis));
    } else {
        SetRotation(Quaternion::AngleAxis(degrees, axis) * rotation());
    }
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    const Quaternion turn = Quaternion::AngleAxis(degrees, axis);
    // The offset from the pivot is turned and added back: about the origin, 180 degrees around y
    // takes (1, 0, 0) to (-1, 0, 0).
    SetPosition(point + turn * (position() - point));
    SetRotation(turn * rotation());
}

void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
    const Vector3 direction = target - position();
    if (direction.sqrMagnitude() < 1e-12f) {
        return;  // looking at its own position has no direction; keep the current rotation
    }
    SetRotation(Quaternion::LookRotation(direction, worldUp));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    SceneObject* object = sceneObject();
    Runtime* runtime = Runtime::Current();
    if (!object || !runtime) {
        return;
    }
    SceneObject* parentObject = parent ? parent->sceneObject() : nullptr;
    if (parentObject == object->parent()) {
        return;
    }
    // World values must be read before the move, since afterwards the same getters would go
    // through the new parent.
    const Vector3 worldPosition = position();
    const Quaternion worldRotation = rotation();
    const Vector3 worldScale = lossyScale();
    runtime->SetParent(*object, parentObject);
    // The Runtime call's outcome is read from the hierarchy itself; on refusal the local values
    // stay as they were.
    if (object->parent() != parentObject) {
        return;  // refused
    }
    if (worldPositionStays) {
        SetRotation(worldRotation);
        SetPosition(worldPosition);
        // Local scale is the old world scale divided by the new parent's: 2 under a parent of 4
        // becomes 0.5. It is written directly, so the stamp is renewed by hand.
        const Vector3 parentScale = parent ? parent->lossyScale() : Vector3::one;
        localScale_ = {SafeDivide(worldScale.x, parentScale.x), SafeDivide(worldScale.y, parentScale.y),
                       SafeDivide(worldScale.z, parentScale.z)};
        changeStamp_.Renew();
    }
}

Transform* Transform::root() const {
    const Transform* top = this;
    while (Transform* p = top->parent()) {
        top = p;
    }
    return const_cast<Transform*>(top);
}

int Transform::childCount() const {
    return sceneObject() ? sceneObject()->childCount() : 0;
}

Transform* Transform::GetChild(int index) const {
    SceneObject* child = sceneObject() ? sceneObject()->GetChild(index) : nullptr;
    return child ? child->transform() : nullptr;
}

// Consumes one name per round: "A/B" looks for A among the children, then B among A's. The first
// child with a matching name is taken without backtracking, so a second A holding the B is not
// tried. An empty path gives null.
Transform* Transform::Find(std::string_view nameOrPath) const {
    const Transform* at = this;
    while (!nameOrPath.empty()) {
        const auto slash = nameOrPath.find('/');
        const std::string_view name = nameOrPath.substr(0, slash);
        nameOrPath = slash == std::string_view::npos ? std::string_view() : nameOrPath.substr(slash + 1);
        const Transform* next = nullptr;
        for (int i = 0; i < at->childCount(); ++i) {
            Transform* child = at->GetChild(i);
            if (child && child->sceneObject()->name() == name) {
                next = child;
                break;
            }
        }
        if (!next) {
            return nullptr;
        }
        at = next;
    }
    return at == this ? nullptr : const_cast<Transform*>(at);
}

// A transform counts as a child of itself. A null ancestor gives false, because the loop ends
// before null is compared.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* at = this; at; at = at->parent()) {
        if (at == ancestor) {
            return true;
        }
    }
    return false;
}

// Searches the siblings linearly, or the scene's root list when there is no parent. A detached
// transform also reports 0, so 0 alone does not prove a first place.
int Transform::GetSiblingIndex() const {
    SceneObject* object = sceneObject();
    if (!object) {
        return 0;
    }
    if (SceneObject* p = object->parent()) {
        for (int i = 0; i < p->childCount(); ++i) {
            if (p->GetChild(i) == object) {
                return i;
            }
        }
    } else if (Scene* scene = object->scene()) {
        const auto roots = scene->GetRootGameObjects();
        for (std::size_t i = 0; i < roots.size(); ++i) {
            if (roots[i] == object) {
                return static_cast<int>(i);
            }
        }
    }
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    if (Runtime* runtime = Runtime::Current(); runtime && sceneObject()) {
        runtime->SetSiblingIndex(*sceneObject(), index);
    }
}

void Transform::SetAsLastSibling() {
    // Far beyond a real sibling count; clamping brings it to the last place.
    SetSiblingIndex(1 << 30);
}

}  // namespace Engine
