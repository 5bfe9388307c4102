/*
 * Turns each tween call into a TweenManager::Setup record and hands it to the current manager,
 * which creates the tween. Transform calls pass through a few shared builders that fill in kind,
 * target, duration and end value, while the generic ones wrap a typed getter and setter into
 * callbacks over a plain float array. No state is kept here: the manager is looked up anew for
 * each call, and without one the result is a default handle, zero or false.
 */
#include "platform/tweens/Tweens.h"

#include <utility>

#include "platform/scene/Transform.h"
#include "platform/tweens/TweenManager.h"

namespace Engine::Tweens {

namespace {

using Kind = TweenManager::Kind;

// Every tween in this file is created here, so the fallback for having no manager stands in one
// place: the setup, with any getter and setter moved into it, is dropped and a default Tween comes
// back.
Tween Make(TweenManager::Setup setup) {
    TweenManager* manager = TweenManager::Current();
    return manager ? manager->Create(std::move(setup)) : Tween();
}

// Fields not written here keep Setup's own defaults, so a builder adds only what its kind needs. A
// null transform is passed on as it is; nothing in these builders dereferences it.
TweenManager::Setup OnTransform(Kind kind, Transform* transform, float duration) {
    TweenManager::Setup setup;
    setup.kind = kind;
    setup.transform = transform;
    setup.duration = duration;
    return setup;
}

Tween Vector(Kind kind, Transform* transform, const Vector3& end, float duration) {
    TweenManager::Setup setup = OnTransform(kind, transform, duration);
    setup.end[0] = end.x;
    setup.end[1] = end.y;
    setup.end[2] = end.z;
    return Make(std::move(setup));
}

// The end value goes into slot 0 whichever axis is meant, and `axis` alone picks the coordinate:
// MoveY to 5 gives axis 1 and end[0] = 5, not end[1] = 5.
Tween Axis(Kind kind, Transform* transform, int axis, float end, float duration) {
    TweenManager::Setup setup = OnTransform(kind, transform, duration);
    setup.axis = axis;
    setup.end[0] = end;
    return Make(std::move(setup));
}

Tween JumpOf(Kind kind, Transform* transform, const Vector3& end, float power, int jumps, float duration) {
    TweenManager::Setup setup = OnTransform(kind, transform, duration);
    setup.end[0] = end.x;
    setup.end[1] = end.y;
    setup.end[2] = end.z;
    setup.jumpPower = power;
    setup.jumpCount = jumps;
    return Make(std::move(setup));
}

Tween RotationOf(Kind kind, Transform* transform, const Vector3& end, float duration, RotateMode mode) {
    TweenManager::Setup setup = OnTransform(kind, transform, duration);
    setup.end[0] = end.x;
    setup.end[1] = end.y;
    setup.end[2] = end.z;
    setup.rotateMode = mode;
    return Make(std::move(setup));
}

// Shares its kind and the `end` array with the Euler overload above, so endIsQuaternion is what
// tells four x, y, z, w components from three angles. The rotate mode stays at its default.
Tween RotationOf(Kind kind, Transform* transform, const Quaternion& end, float duration) {
    TweenManager::Setup setup = OnTransform(kind, transform, duration);
    setup.end[0] = end.x;
    setup.end[1] = end.y;
    setup.end[2] = end.z;
    setup.end[3] = end.w;
    setup.endIsQuaternion = true;
    return Make(std::move(setup));
}

// The generic tweens carry their values as up to four floats; these convert both ways.
void Unpack(const float* v, float& out) {
    out = v[0];
}
void Unpack(const float* v, Vector2& out) {
    out = {v[0], v[1]};
}
void Unpack(const float* v, Vector3& out) {
    out = {v[0], v[1], v[2]};
}
void Unpack(const float* v, Color& out) {
    out = {v[0], v[1], v[2], v[3]};
}
// A Pack overload writes only as many floats as its type has and leaves the rest of the array
// alone, so the component count given to Generic must agree with the type: 1, 2, 3 or 4.
void Pack(float value, float* v) {
    v[0] = value;
}
void Pack(const Vector2& value, float* v) {
    v[0] = value.x;
    v[1] = value.y;
}
void Pack(const Vector3& value, float* v) {
    v[0] = value.x;
    v[1] = value.y;
    v[2] = value.z;
}
void Pack(const Color& value, float* v) {
    v[0] = value.r;
    v[1] = value.g;
    v[2] = value.b;
    v[3] = value.a;
}

// Hides T from the manager, which gets only floats and a count: an end of Vector2 (3, 4) becomes
// components = 2 and end = {3, 4}. A new value type needs its own Pack and Unpack and must be
// default constructible, since Unpack fills an existing object.
template <class T>
Tween Generic(int components, std::function<T()> getter, std::function<void(T)> setter, const T& end,
              float duration) {
    TweenManager::Setup setup;
    setup.kind = Kind::Property;
    setup.components = components;
    setup.duration = duration;
    Pack(end, setup.end);
    // An empty std::function throws when called, and a lambda around it would look non-empty, so a
    // missing getter or setter leaves its callback unset.
    if (getter) {
        // The wrapper owns the caller's function but not what that function refers to; such
        // objects must live for as long as the callback can run.
        setup.get = [getter = std::move(getter)](float* out) { Pack(getter(), out); };
    }
    if (setter) {
        setup.set = [setter = std::move(setter)](const float* in) {
            T value;
            Unpack(in, value);
            setter(value);
        };
    }
    return Make(std::move(setup));
}

}  // namespace

Tween Move(Transform* transform, const Vector3& end, float duration) {
    return Vector(Kind::Position, transform, end, duration);
}
Tween MoveX(Transform* transform, float end, float duration) {
    return Axis(Kind::PositionAxis, transform, 0, end, duration);
}
Tween MoveY(Transform* transform, float end, float duration) {
    return Axis(Kind::PositionAxis, transform, 1, end, duration);
}
Tween MoveZ(Transform* transform, float end, float duration) {
    return Axis(Kind::PositionAxis, transform, 2, end, duration);
}
Tween LocalMove(Transform* transform, const Vector3& end, float duration) {
    return Vector(Kind::LocalPosition, transform, end, duration);
}
Tween LocalMoveX(Transform* transform, float end, float duration) {
    return Axis(Kind::LocalAxis, transform, 0, end, duration);
}
Tween LocalMoveY(Transform* transform, float end, float duration) {
    return Axis(Kind::LocalAxis, transform, 1, end, duration);
}
Tween LocalMoveZ(Transform* transform, float end, float duration) {
    return Axis(Kind::LocalAxis, transform, 2, end, duration);
}
Tween Jump(Transform* transform, const Vector3& end, float power, int jumps, float duration) {
    return JumpOf(Kind::Jump, transform, end, power, jumps, duration);
}
Tween LocalJump(Transform* transform, const Vector3& end, float power, int jumps, float duration) {
    return JumpOf(Kind::LocalJump, transform, end, power, jumps, duration);
}
Tween Scale(Transform* transform, const Vector3& end, float duration) {
    return Vector(Kind::LocalScale, transform, end, duration);
}
// A uniform scale of 2 becomes the end vector (2, 2, 2), so the axes meet at one value even when
// they start out different.
Tween Scale(Transform* transform, float end, float duration) {
    return Vector(Kind::LocalScale, transform, Vector3(end, end, end), duration);
}
Tween Rotate(Transform* transform, const Vector3& end, float duration, RotateMode mode) {
    return RotationOf(Kind::Rotation, transform, end, duration, mode);
}
Tween Rotate(Transform* transform, const Quaternion& end, float duration) {
    return RotationOf(Kind::Rotation, transform, end, duration);
}
Tween LocalRotate(Transform* transform, const Vector3& end, float duration, RotateMode mode) {
    return RotationOf(Kind::LocalRotation, transform, end, duration, mode);
}
Tween LocalRotate(Transform* transform, const Quaternion& end, float duration) {
    return RotationOf(Kind::LocalRotation, transform, end, duration);
}

Tween To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration) {
    return Generic<float>(1, std::move(getter), std::move(setter), end, duration);
}
Tween To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, const Vector2& end,
         float duration) {
    return Generic<Vector2>(2, std::move(getter), std::move(setter), end, duration);
}
Tween To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, const Vector3& end,
         float duration) {
    return Generic<Vector3>(3, std::move(getter), std::move(setter), end, duration);
}
Tween To(std::function<Color()> getter, std::function<void(Color)> setter, const Color& end, float duration) {
    return Generic<Color>(4, std::move(getter), std::move(setter), end, duration);
}
// An ordinary float property tween: `end` is passed on without a clamp to the 0 to 1 range.
Tween Fade(std::function<float()> getterAlpha, std::function<void(float)> setterAlpha, float end,
           float duration) {
    return To(std::move(getterAlpha), std::move(setterAlpha), end, duration);
}

// Needs no Setup, as a sequence starts out empty, and so goes to the manager without Make.
Sequence CreateSequence() {
    TweenManager* manager = TweenManager::Current();
    return manager ? manager->CreateSequence() : Sequence();
}

int Kill(const Object* target, bool complete) {
    TweenManager* manager = TweenManager::Current();
    return manager ? manager->Kill(target, complete) : 0;
}
// The pointer's class must be complete and derive from Object at the call. Otherwise a lone
// pointer argument converts to bool and picks the overload below, which kills everything.
int KillAll(const Object* target, bool complete) {
    return Kill(target, complete);
}
int KillAll(bool complete) {
    TweenManager* manager = TweenManager::Current();
    return manager ? manager->KillAll(complete) : 0;
}
bool IsTweening(const Object* target) {
    TweenManager* manager = TweenManager::Current();
    return manager ? manager->IsTweening(target) : false;
}

}  // namespace Engine::Tweens
