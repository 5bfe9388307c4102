#pragma once

#include <functional>

#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/tweens/RotateMode.h"
#include "platform/tweens/Sequence.h"
#include "platform/tweens/Tween.h"

namespace Engine {

class Object;
class Transform;

/// Making tweens on the current runtime (its TweenManager). The names follow the usual tween
/// library vocabulary: Move / LocalMove (also per axis), Jump, Scale, Rotate / LocalRotate, To,
/// Fade. Every tween starts playing at once with ease OutQuad, one loop and auto-kill on; chain
/// the Tween setters to change that. Transform tweens target their transform, so destroying its
/// object stops them silently and `Kill(transform)` finds them. Without a runtime, or with a null
/// transform, an error is logged and the returned handle is inactive.
namespace Tweens {

/// World position to `end`.
Tween Move(Transform* transform, const Vector3& end, float duration);
Tween MoveX(Transform* transform, float end, float duration);
Tween MoveY(Transform* transform, float end, float duration);
Tween MoveZ(Transform* transform, float end, float duration);
/// Local position to `end`.
Tween LocalMove(Transform* transform, const Vector3& end, float duration);
Tween LocalMoveX(Transform* transform, float end, float duration);
Tween LocalMoveY(Transform* transform, float end, float duration);
Tween LocalMoveZ(Transform* transform, float end, float duration);
/// World position to `end` in `jumps` parabolic hops, each rising `power` above the straight line
/// from start to end; lands exactly on `end`.
Tween Jump(Transform* transform, const Vector3& end, float power, int jumps, float duration);
Tween LocalJump(Transform* transform, const Vector3& end, float power, int jumps, float duration);
/// Local scale to `end` (a float scales uniformly).
Tween Scale(Transform* transform, const Vector3& end, float duration);
Tween Scale(Transform* transform, float end, float duration);
/// World rotation to Euler angles `end` (degrees). Fast takes the shortest way; FastBeyond360
/// turns through the angles as given, e.g. (0, 360, 0) is a full spin.
Tween Rotate(Transform* transform, const Vector3& end, float duration, RotateMode mode = RotateMode::Fast);
Tween Rotate(Transform* transform, const Quaternion& end, float duration);
/// Local rotation to Euler angles `end` (degrees); modes as for Rotate.
Tween LocalRotate(Transform* transform, const Vector3& end, float duration,
                  RotateMode mode = RotateMode::Fast);
Tween LocalRotate(Transform* transform, const Quaternion& end, float duration);

/// Any value through a getter (read when the tween starts) and a setter (called every frame).
Tween To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration);
Tween To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, const Vector2& end,
         float duration);
Tween To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, const Vector3& end,
         float duration);
Tween To(std::function<Color()> getter, std::function<void(Color)> setter, const Color& end, float duration);
/// An alpha (canvas group, image, text, sprite colour) to `end`.
Tween Fade(std::function<float()> getterAlpha, std::function<void(float)> setterAlpha, float end,
           float duration);

/// An empty sequence to fill with Append, Join, Insert, AppendInterval and AppendCallback.
Sequence CreateSequence();

/// Kills every tween and sequence whose target is `target` (see TweenManager::Kill).
int Kill(const Object* target, bool complete = false);
/// The same as Kill(target).
int KillAll(const Object* target, bool complete = false);
/// Kills every tween of the runtime.
int KillAll(bool complete = false);
bool IsTweening(const Object* target);

}  // namespace Tweens

}  // namespace Engine
