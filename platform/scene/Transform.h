#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>

#include "platform/math/Matrix4x4.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"

namespace Engine {

enum class Space { World, Self };

/// Position, rotation and scale of a scene object, relative to its parent, and the hierarchy
/// operations (parenting, sibling order, child lookup). Every scene object has exactly one.
class Transform : public Component {
public:
    Transform() = default;

    const Vector3& localPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& position) {
        localPosition_ = position;
        changeStamp_.Renew();
    }
    const Quaternion& localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& rotation) {
        localRotation_ = rotation.normalized();
        changeStamp_.Renew();
    }
    const Vector3& localScale() const { return localScale_; }
    void SetLocalScale(const Vector3& scale) {
        localScale_ = scale;
        changeStamp_.Renew();
    }
    /// Degrees, each in [0, 360).
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalEulerAngles(const Vector3& degrees) {
        localRotation_ = Quaternion::Euler(degrees);
        changeStamp_.Renew();
    }

    Vector3 position() const;
    void SetPosition(const Vector3& position);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& rotation);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(const Vector3& degrees) { SetRotation(Quaternion::Euler(degrees)); }
    void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);
    /// World scale as far as a single vector can express it (exact without skewing rotations).
    Vector3 lossyScale() const;

    Vector3 forward() const { return rotation() * Vector3::forward; }
    Vector3 right() const { return rotation() * Vector3::right; }
    Vector3 up() const { return rotation() * Vector3::up; }
    /// Turns the object so that its forward axis points along `direction`.
    void SetForward(const Vector3& direction) { SetRotation(Quaternion::LookRotation(direction)); }

    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const;

    Vector3 TransformPoint(const Vector3& point) const;
    /// A point of this transform's space in its parent's space: scaled, rotated, then moved by the
    /// local values. A part that is exactly the identity is skipped, which changes no result and
    /// saves most of the work: most transforms of a scene only move, or do nothing at all.
    Vector3 LocalToParentPoint(const Vector3& point) const {
        Vector3 v = point;
        if (!HasUnitScale()) {
            v = {v.x * localScale_.x, v.y * localScale_.y, v.z * localScale_.z};
        }
        if (!HasIdentityRotation()) {
            v = localRotation_ * v;
        }
        if (!HasZeroPosition()) {
            v = v + localPosition_;
        }
        return v;
    }
    bool HasIdentityRotation() const {
        return localRotation_.w == 1.0f && localRotation_.x == 0.0f && localRotation_.y == 0.0f &&
               localRotation_.z == 0.0f;
    }
    bool HasUnitScale() const {
        return localScale_.x == 1.0f && localScale_.y == 1.0f && localScale_.z == 1.0f;
    }
    bool HasZeroPosition() const {
        return localPosition_.x == 0.0f && localPosition_.y == 0.0f && localPosition_.z == 0.0f;
    }
    /// Rotation only.
    Vector3 TransformDirection(const Vector3& direction) const;
    /// Rotation and scale, no translation.
    Vector3 TransformVector(const Vector3& vector) const;
    Vector3 InverseTransformPoint(const Vector3& point) const;
    Vector3 InverseTransformDirection(const Vector3& direction) const;
    Vector3 InverseTransformVector(const Vector3& vector) const;

    void Translate(const Vector3& translation, Space relativeTo = Space::Self);
    void Rotate(const Vector3& eulerDegrees, Space relativeTo = Space::Self);
    void Rotate(const Vector3& axis, float degrees, Space relativeTo = Space::Self);
    /// Turns the object about `axis` through `point` (world space) by `degrees`: position and rotation.
    void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
    /// Points forward at `target`, with up as close to `worldUp` as it can be.
    void LookAt(const Vector3& target, const Vector3& worldUp = Vector3::up);
    void LookAt(const Transform& target, const Vector3& worldUp = Vector3::up) {
        LookAt(target.position(), worldUp);
    }

    Transform* parent() const;
    /// Moves the object under `parent` (null: to the root of its scene), last in sibling order.
    /// With `worldPositionStays` the world position, rotation and scale are kept; otherwise the
    /// local values are. Parenting under itself or its own subtree is refused with an error.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root() const;
    int childCount() const;
    /// The child at `index` in sibling order, or null when out of range.
    Transform* GetChild(int index) const;
    /// A child by name, or a path of names "A/B/C" below this transform; inactive ones too.
    Transform* Find(std::string_view nameOrPath) const;
    bool IsChildOf(const Transform* ancestor) const;

    int GetSiblingIndex() const;
    /// Clamped to the valid range.
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

    /// When the local values or the parent last changed, on one clock for every transform of the
    /// process: a change anywhere, or a transform made since, always reads a later stamp. So the
    /// greatest stamp on the way from a transform to its root tells whether its world placement can
    /// have moved since it was last looked at, without computing it (see ChainStamp).
    std::uint64_t changeStamp() const { return changeStamp_.value; }
    /// The greatest change stamp of this transform and its ancestors.
    std::uint64_t ChainStamp() const;
    /// The stamp the latest change (or new transform) of the process got: while it stays the same,
    /// no transform anywhere has changed.
    static std::uint64_t LatestChangeStamp() { return Stamp::clock.load(std::memory_order_relaxed); }

protected:
    /// Instantiate calls this on a copy once the copy hangs under its new parent, before it wakes:
    /// a specialised transform takes over from `original` the runtime state its copied fields mean
    /// nothing without.
    virtual void CopiedFrom(const Transform& original) { (void)original; }

private:
    friend class Runtime;
    /// A new stamp at every change, and for every new transform, copies included (a copy is placed
    /// somewhere else, so whatever was known about the original does not hold for it).
    struct Stamp {
        std::uint64_t value = Next();
        Stamp() = default;
        Stamp(const Stamp&) : value(Next()) {}
        Stamp& operator=(const Stamp&) {
            Renew();
            return *this;
        }
        void Renew() { value = Next(); }
        static std::uint64_t Next() { return clock.fetch_add(1, std::memory_order_relaxed) + 1; }
        static inline std::atomic<std::uint64_t> clock{0};
    };

    Stamp changeStamp_;
    Vector3 localPosition_;
    Quaternion localRotation_ = Quaternion::identity;
    Vector3 localScale_ = Vector3::one;

    BOOST_DESCRIBE_CLASS(Transform, (Component), (), (), ())
};

}  // namespace Engine

ENGINE_REFLECT_DECLARE(Engine::Transform);
