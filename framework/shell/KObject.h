#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "framework/events/KEventHandler.h"
#include "framework/shell/eEntityEventAutoRemove.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/reflect/ReflectDeclare.h"
#include "platform/reflect/Value.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/SceneObject.h"

namespace Engine {
class MethodInfo;
class Transform;
}  // namespace Engine

namespace Oskel {

/// The framework's base scene component: an identity, a log tag, shorthand access to the
/// placement of the carrying scene object (read and written at the moment of the call, never
/// copied), movement and turning steps, delayed calls, calls by method name, and event
/// registrations that undo themselves.
///
/// Registrations made with mode Disable are undone at the component's next disable, those with
/// mode Destroy at its destruction; undoing one removes the whole entry of that event name (every
/// handler under it, also other objects'), which callers may rely on. A subclass that overrides
/// the disable or destruction hook calls KObject's. A registration made with mode Disable in the
/// creation hook is not restored on the next enable: components switched on and off register in
/// their enable hook. Handlers registered here are owned by this component: once it is destroyed
/// they never run. Main thread only.
class KObject : public Engine::Behaviour {
public:
    KObject();

    // Identity -------------------------------------------------------------------------------------
    /// The simple name of the run-time class unless set.
    const std::string& LogTag();
    void SetLogTag(std::string tag) { _log_tag = std::move(tag); }
    std::int64_t Guid() const { return _guid; }
    void SetGuid(std::int64_t guid) { _guid = guid; }
    std::int64_t EntityGuid() const { return Guid(); }
    void SetEntityGuid(std::int64_t guid) { SetGuid(guid); }
    virtual bool IsEntity() const { return false; }

    // The carrying scene object and its transform -------------------------------------------------
    const std::string& Name() const { return sceneObject()->name(); }
    void SetName(std::string name) { sceneObject()->SetName(std::move(name)); }
    int Layer() const { return sceneObject()->layer(); }
    void SetLayer(int layer) { sceneObject()->SetLayer(layer); }
    Engine::Transform* ParentTransform() const;
    Engine::Vector3 LocalPosition() const;
    void SetLocalPosition(const Engine::Vector3& position);
    Engine::Vector3 Position() const;
    void SetPosition(const Engine::Vector3& position);
    Engine::Vector3 CenterPosition() const { return Position(); }
    void SetCenterPosition(const Engine::Vector3& position) { SetPosition(position); }
    /// The yaw in [0, 360); writing replaces the whole rotation by a pure yaw.
    float LocalRotationY() const;
    void SetLocalRotationY(float degrees);
    Engine::Quaternion LocalRotation() const;
    void SetLocalRotation(const Engine::Quaternion& rotation);
    float RotationY() const;
    void SetRotationY(float degrees);
    Engine::Quaternion Rotation() const;
    void SetRotation(const Engine::Quaternion& rotation);
    /// World forward; writing turns the object to look along the value.
    Engine::Vector3 ForwardDirection() const;
    void SetForwardDirection(const Engine::Vector3& direction);
    /// World forward carried into local space; writing sets the local rotation to look along it.
    Engine::Vector3 LocalForwardDirection() const;
    void SetLocalForwardDirection(const Engine::Vector3& direction);
    Engine::Vector3 RightDirection() const;
    Engine::Vector3 UpDirection() const;

    // Operations ----------------------------------------------------------------------------------
    /// Destroys the whole carrying scene object at the end of the frame.
    virtual void Destroy();
    /// One step of `movement` towards `target` in local coordinates; true (and exactly on
    /// `target`, not turned) once within `checkDist` or when the step would pass it.
    virtual bool MoveTowards(const Engine::Vector3& target, float movement, bool lookAt = false,
                             float checkDist = 0.1f);
    /// The same step, with arrival measured in the horizontal plane.
    virtual bool MoveTowardsXZ(const Engine::Vector3& target, float movement, bool lookAt = false,
                               float checkDist = 0.1f);
    static bool IsArriveDestination(const Engine::Vector3& cur_pos, const Engine::Vector3& dest_pos,
                                    const Engine::Vector3& nextPos, float checkDist = 0.1f);
    static bool IsArriveDestinationXZ(const Engine::Vector3& cur_pos, const Engine::Vector3& dest_pos,
                                      const Engine::Vector3& nextPos, float checkDist = 0.1f);
    /// Turns the yaw towards a world point by the fraction `t`.
    void RotateTowards(const Engine::Vector3& target, float t);
    void LookAt(const KObject* target, bool interpolate = false, float rotationSpeed = 1.0f);
    void LookAt(const Engine::Vector3& pos, bool interpolate = false, float rotationSpeed = 1.0f);
    /// Sets the world rotation; `interpolate` is accepted and has no effect.
    void LookRotation(const Engine::Quaternion& rotation, bool interpolate = false);
    /// Plain re-parenting, keeping the world placement.
    virtual void SetParent(Engine::Transform* parent);
    virtual void SetParent(const Engine::Component* parent);
    virtual void SetParent(const Engine::SceneObject* parent);
    virtual void ResetTransform(bool scale = true);
    /// Signed degrees about the local up axis from forward to `worldDirection` (positive: right).
    float GetAngleFromForward(const Engine::Vector3& worldDirection) const;

    /// Calls this component's method `methodName` through KReflection::InvokeMethod (the run-time
    /// class must be registered) and gives its result; an empty Value when there is no such method. Errors of
    /// the call (argument count or types) and of the method itself reach the caller.
    Engine::Value InvokeMethod(std::string_view methodName, std::span<const Engine::ValueRef> argus = {});
    /// `component_guid` is ignored.
    virtual Engine::Value InvokeMethod(std::int64_t component_guid, std::string_view methodName,
                                       std::span<const Engine::ValueRef> argus);
    /// The instance method of that name on the run-time class (KReflection::FindMethod), or null;
    /// Engine::ReflectError when the name is overloaded.
    const Engine::MethodInfo* FindMethod(std::string_view methodName) const;
    bool HasMethod(std::string_view methodName) const { return FindMethod(methodName) != nullptr; }

    /// Calls `callback` once after `delay` seconds of scaled game time, from a frame routine of
    /// this component; stopped with the component's routines, it never calls.
    void DelayRun(float delay, std::function<void()> callback);

    // Events that undo themselves -----------------------------------------------------------------
    /// A per-object event of the carrying scene object.
    template <class... Args>
    void RegisterEntityEvent(std::string_view eventName,
                             std::type_identity_t<KEventCallback<Args...>> handler,
                             eEntityEventAutoRemove autoRemove = eEntityEventAutoRemove::Disable) {
        Record(false, autoRemove, eventName);
        KEventHandler::RegisterEvent<Args...>(sceneObject(), eventName, handler.WithOwnerIfNone(this));
    }
    template <class... Args>
    void RegisterGlobalEvent(std::string_view eventName,
                             std::type_identity_t<KEventCallback<Args...>> handler,
                             eEntityEventAutoRemove autoRemove = eEntityEventAutoRemove::Disable) {
        Record(true, autoRemove, eventName);
        KEventHandler::RegisterEvent<Args...>(eventName, handler.WithOwnerIfNone(this));
    }
    /// Undoes the recorded registrations of one mode, in the order they were made.
    void UnregisterAutoEvents(eEntityEventAutoRemove removeEvent);

    struct AutoRemoveEvent {
        bool isGlobal;
        eEntityEventAutoRemove mode;
        std::string eventName;
    };
    /// The registrations still to undo; none before the first and after destruction.
    const std::optional<std::vector<AutoRemoveEvent>>& AutoRemoveEventNames() const {
        return _autoRemoveEventNames;
    }

protected:
    void Awake() override {}
    void OnEnable() override {}
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Record(bool isGlobal, eEntityEventAutoRemove mode, std::string_view eventName);
    Engine::Routine coroutine_delay(float delay, std::function<void()> callback);

    std::int64_t _guid;
    std::optional<std::vector<AutoRemoveEvent>> _autoRemoveEventNames;
    bool _destroyed = false;
    std::optional<std::string> _log_tag;

    BOOST_DESCRIBE_CLASS(KObject, (Engine::Behaviour), (), (), ())
};

}  // namespace Oskel

ENGINE_REFLECT_DECLARE(Oskel::KObject);
