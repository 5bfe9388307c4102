/*
 * Backs scene components with transform shorthands, movement and turning steps, delayed callbacks,
 * calls by method name and event registrations that get undone. The movement methods compute a
 * full step, ask the arrival tests about it, and only then write the transform, so a caller
 * repeats them until they return true. Event bookkeeping is one list: the registering templates in
 * the header append to it through Record, and the disable and destruction hooks drain it by mode.
 * The list and the log tag are created on first need.
 */
#include "framework/shell/KObject.h"

#include <algorithm>
#include <cmath>
#include <typeindex>

#include "framework/data/KReflection.h"
#include "framework/util/KUtil.h"
#include "platform/core/Time.h"
#include "platform/core/TypeName.h"
#include "platform/math/Mathf.h"
#include "platform/math/Matrix4x4.h"
#include "platform/reflect/MethodInfo.h"
#include "platform/reflect/Reflect.h"
#include "platform/reflect/TypeInfo.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/reflect/ValueRef.h"
#include "platform/routines/WaitForSeconds.h"
#include "platform/scene/Transform.h"

ENGINE_REFLECT_DEFINE(Oskel::eEntityEventAutoRemove);
ENGINE_REFLECT_DEFINE(Oskel::KObject);

namespace Oskel {

namespace {

// Lengths up to this count as zero, which keeps DirectionOf from dividing by zero or blowing up
// rounding noise.
constexpr float kZeroLength = 0.00001f;

/// `d` normalised, or zero when it is (almost) zero.
Engine::Vector3 DirectionOf(const Engine::Vector3& d) {
    const float length = d.magnitude();
    return length > kZeroLength ? d * (1.0f / length) : Engine::Vector3::zero;
}

/// True when the step from the current position to `next` passes the destination: the directions
/// from both to it differ by more than a right angle.
bool StepPasses(const Engine::Vector3& toDestination, const Engine::Vector3& fromNext) {
    // The root of the multiplied squares equals the product of both lengths. With a destination 3
    // ahead and a step of 5, the vectors are 3 and -2: dot -6 over 6 gives -1, so 180 degrees,
    // passed. A step of 2 leaves 3 and 1, so 0 degrees.
    const double den = std::sqrt(static_cast<double>(toDestination.sqrMagnitude()) *
                                 static_cast<double>(fromNext.sqrMagnitude()));
    // A zero vector has no angle. A step landing exactly on the destination therefore does not
    // count as passing it.
    if (den < 1e-15) {
        return false;
    }
    // Rounding can push the ratio slightly beyond 1, where acos would return NaN and the
    // comparison would fail.
    const double c =
        std::clamp(static_cast<double>(Engine::Vector3::Dot(toDestination, fromNext)) / den, -1.0, 1.0);
    return std::acos(c) * 57.29578 > 90.0;
}

Engine::Vector3 Horizontal(const Engine::Vector3& v) {
    return Engine::Vector3(v.x, 0.0f, v.z);
}

}  // namespace

KObject::KObject() : _guid(KUtil::CreateUniqueId()) {}

// The name is worked out on first call, not in the constructor, where typeid would still give
// KObject instead of the derived class. A tag set earlier is kept.
const std::string& KObject::LogTag() {
    if (!_log_tag) {
        _log_tag = Engine::ShortTypeName(typeid(*this));
    }
    return *_log_tag;
}

Engine::Transform* KObject::ParentTransform() const {
    return transform()->parent();
}

Engine::Vector3 KObject::LocalPosition() const {
    return transform()->localPosition();
}

void KObject::SetLocalPosition(const Engine::Vector3& position) {
    transform()->SetLocalPosition(position);
}

Engine::Vector3 KObject::Position() const {
    return transform()->position();
}

void KObject::SetPosition(const Engine::Vector3& position) {
    transform()->SetPosition(position);
}

float KObject::LocalRotationY() const {
    return transform()->localEulerAngles().y;  // read back in [0, 360)
}

void KObject::SetLocalRotationY(float degrees) {
    transform()->SetLocalRotation(Engine::Quaternion::Euler(0.0f, degrees, 0.0f));
}

Engine::Quaternion KObject::LocalRotation() const {
    return transform()->localRotation();
}

void KObject::SetLocalRotation(const Engine::Quaternion& rotation) {
    transform()->SetLocalRotation(rotation);
}

float KObject::RotationY() const {
    return transform()->eulerAngles().y;
}

void KObject::SetRotationY(float degrees) {
    transform()->SetRotation(Engine::Quaternion::Euler(0.0f, degrees, 0.0f));
}

Engine::Quaternion KObject::Rotation() const {
    return transform()->rotation();
}

void KObject::SetRotation(const Engine::Quaternion& rotation) {
    transform()->SetRotation(rotation);
}

Engine::Vector3 KObject::ForwardDirection() const {
    return transform()->forward();
}

void KObject::SetForwardDirection(const Engine::Vector3& direction) {
    transform()->SetRotation(Engine::Quaternion::LookRotation(direction, Engine::Vector3::up));
}

Engine::Vector3 KObject::LocalForwardDirection() const {
    return transform()->worldToLocalMatrix().MultiplyVector(transform()->forward());
}

void KObject::SetLocalForwardDirection(const Engine::Vector3& direction) {
    transform()->SetLocalRotation(Engine::Quaternion::LookRotation(direction, Engine::Vector3::up));
}

Engine::Vector3 KObject::RightDirection() const {
    return transform()->right();
}

Engine::Vector3 KObject::UpDirection() const {
    return transform()->up();
}

void KObject::Destroy() {
    Engine::Object::Destroy(sceneObject());
}

// The step is not shortened near the target; overshoot is caught by the arrival test. From 0
// towards 10 with movement 3, calls reach 3, 6 and 9; the fourth would reach 12, so it snaps to 10
// and returns true.
bool KObject::MoveTowards(const Engine::Vector3& target, float movement, bool lookAt, float checkDist) {
    const Engine::Vector3 cur = LocalPosition();
    const Engine::Vector3 dir = DirectionOf(target - cur);
    const Engine::Vector3 next = cur + dir * movement;
    if (IsArriveDestination(cur, target, next, checkDist)) {
        SetLocalPosition(target);
        return true;
    }
    // Turning comes after the arrival test, so with the default checkDist the direction is never
    // zero here. It is a local rotation because both positions are local.
    if (lookAt) {
        SetLocalRotation(Engine::Quaternion::LookRotation(dir, Engine::Vector3::up));
    }
    SetLocalPosition(next);
    return false;
}

// Only the arrival test is flat. The step still follows the full three-dimensional direction, and
// arriving also takes over the target's height.
bool KObject::MoveTowardsXZ(const Engine::Vector3& target, float movement, bool lookAt, float checkDist) {
    const Engine::Vector3 cur = LocalPosition();
    const Engine::Vector3 dir = DirectionOf(target - cur);
    const Engine::Vector3 next = cur + dir * movement;
    if (IsArriveDestinationXZ(cur, target, next, checkDist)) {
        SetLocalPosition(target);
        return true;
    }
    if (lookAt) {
        SetLocalRotation(Engine::Quaternion::LookRotation(dir, Engine::Vector3::up));
    }
    SetLocalPosition(next);
    return false;
}

// The distance is measured from the current position, not the next one, so a step that ends just
// short of the destination is reported as arrival by the following call.
bool KObject::IsArriveDestination(const Engine::Vector3& cur_pos, const Engine::Vector3& dest_pos,
                                  const Engine::Vector3& nextPos, float checkDist) {
    const Engine::Vector3 a = dest_pos - cur_pos;
    if (a.magnitude() < checkDist) {
        return true;
    }
    return StepPasses(a, dest_pos - nextPos);
}

bool KObject::IsArriveDestinationXZ(const Engine::Vector3& cur_pos, const Engine::Vector3& dest_pos,
                                    const Engine::Vector3& nextPos, float checkDist) {
    const Engine::Vector3 a = Horizontal(dest_pos - cur_pos);
    if (a.magnitude() < checkDist) {
        return true;
    }
    // Horizontal components only, like the distance test: a destination above or below the path
    // counts as passed once the step goes beyond it in the plane.
    return StepPasses(a, Horizontal(dest_pos - nextPos));
}

// Dropping the height difference keeps the goal free of pitch. Closer than 0.1 horizontally the
// rotation is left alone, as the direction would be unreliable. Repeated calls with t = 0.5 halve
// the remaining angle: 90, 45, 22.5.
void KObject::RotateTowards(const Engine::Vector3& target, float t) {
    const Engine::Vector3 d = Horizontal(target - Position());
    if (d.magnitude() < 0.1f) {
        return;
    }
    SetLocalRotation(Engine::Quaternion::Slerp(LocalRotation(),
                                               Engine::Quaternion::LookRotation(d, Engine::Vector3::up),
                                               Engine::Mathf::Clamp01(t)));
}

void KObject::LookAt(const KObject* target, bool interpolate, float rotationSpeed) {
    if (target) {
        LookAt(target->Position(), interpolate, rotationSpeed);
    }
}

void KObject::LookAt(const Engine::Vector3& pos, bool interpolate, float rotationSpeed) {
    Engine::Vector3 d = DirectionOf(pos - Position());
    // DirectionOf returns length 1 or 0, so this only filters out a point at the object's own
    // position.
    if (d.magnitude() <= 0.1f) {
        return;
    }
    // Turns the current forward by a share of the arc to the goal. With a 0.02 second frame and
    // rotationSpeed 5 the share is 0.1, so rotationSpeed is not in degrees per second.
    if (interpolate) {
        const Engine::Vector3 from = ForwardDirection();
        const float t = Engine::Mathf::Clamp01(Engine::Time::deltaTime() * rotationSpeed);
        d = Engine::Quaternion::Slerp(Engine::Quaternion::identity,
                                      Engine::Quaternion::FromToRotation(from, d), t) *
            from;
    }
    SetRotation(Engine::Quaternion::LookRotation(d, Engine::Vector3::up));
}

void KObject::LookRotation(const Engine::Quaternion& rotation, bool /*interpolate*/) {
    SetRotation(rotation);
}

void KObject::SetParent(Engine::Transform* parent) {
    transform()->SetParent(parent);
}

// Null detaches from the parent. The conditional has type Transform*, so the call picks the
// virtual Transform overload, and a subclass overriding that one also sees this path.
void KObject::SetParent(const Engine::Component* parent) {
    SetParent(parent ? parent->transform() : nullptr);
}

void KObject::SetParent(const Engine::SceneObject* parent) {
    SetParent(parent ? parent->transform() : nullptr);
}

void KObject::ResetTransform(bool scale) {
    KUtil::ResetTransform(transform(), scale);
}

// Undoing the rotation brings the direction into local axes, where atan2 of x and z gives 0 ahead,
// 90 to the right and -90 to the left. Height and length do not affect the result.
float KObject::GetAngleFromForward(const Engine::Vector3& worldDirection) const {
    const Engine::Vector3 v = Engine::Quaternion::Inverse(Rotation()) * worldDirection;
    return std::atan2(v.x, v.z) * Engine::Mathf::Rad2Deg;
}

// Looks up the most derived type, so a method declared by a subclass is found even through a
// KObject reference.
const Engine::MethodInfo* KObject::FindMethod(std::string_view methodName) const {
    return KReflection::FindMethod(*Engine::ValueRef(*this).MostDerived().Type(), methodName);
}

Engine::Value KObject::InvokeMethod(std::string_view methodName, std::span<const Engine::ValueRef> argus) {
    return KReflection::InvokeMethod(Engine::ValueRef(*this), methodName, argus);
}

Engine::Value KObject::InvokeMethod(std::int64_t /*component_guid*/, std::string_view methodName,
                                    std::span<const Engine::ValueRef> argus) {
    return InvokeMethod(methodName, argus);
}

void KObject::DelayRun(float delay, std::function<void()> callback) {
    StartCoroutine(coroutine_delay(delay, std::move(callback)));
}

// Parameters are taken by value because the routine outlives the call that started it; references
// could dangle after the wait.
Engine::Routine KObject::coroutine_delay(float delay, std::function<void()> callback) {
    co_await Engine::WaitForSeconds{delay};
    if (callback) {
        callback();
    }
}

// Mode None leaves no entry, so there is nothing to undo later. Registering the same name twice
// makes two entries.
void KObject::Record(bool isGlobal, eEntityEventAutoRemove mode, std::string_view eventName) {
    if (mode == eEntityEventAutoRemove::None) {
        return;
    }
    if (!_autoRemoveEventNames) {
        _autoRemoveEventNames.emplace();
    }
    _autoRemoveEventNames->push_back({isGlobal, mode, std::string(eventName)});
}

void KObject::UnregisterAutoEvents(eEntityEventAutoRemove removeEvent) {
    if (!_autoRemoveEventNames) {
        return;
    }
    // Nothing may be appended to the list while this loop runs, since growth would invalidate the
    // iteration.
    for (const AutoRemoveEvent& entry : *_autoRemoveEventNames) {
        if (entry.mode != removeEvent) {
            continue;
        }
        if (entry.isGlobal) {
            KEventHandler::UnregisterEvent(entry.eventName);
        } else {
            KEventHandler::UnregisterEvent(sceneObject(), entry.eventName);
        }
    }
    // Entries go once undone. If they stayed, the next disable would unregister those names again
    // and take out handlers added since.
    std::erase_if(*_autoRemoveEventNames,
                  [removeEvent](const AutoRemoveEvent& entry) { return entry.mode == removeEvent; });
}

void KObject::OnDisable() {
    UnregisterAutoEvents(eEntityEventAutoRemove::Disable);
}

// The flag makes a repeated call do nothing. Unregistering has to precede the reset, which
// discards the names it needs.
void KObject::OnDestroy() {
    if (_destroyed) {
        return;
    }
    UnregisterAutoEvents(eEntityEventAutoRemove::Destroy);
    _autoRemoveEventNames.reset();
    _destroyed = true;
}

}  // namespace Oskel
