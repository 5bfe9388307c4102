#pragma once

#include <cstdint>

#include "platform/routines/Routine.h"
#include "platform/routines/RoutineHandle.h"
#include "platform/scene/Component.h"

namespace Engine {

class Collider;

/// A component with an enabled flag and the engine's lifecycle hooks.
///
/// The hooks follow one rule, applied by the runtime whenever anything changes (activation,
/// reparenting, the enabled flag, destruction):
/// - `Awake` runs once, the first time the object is active in the hierarchy, whether or not the
///   behaviour is enabled; while the object stays inactive it is deferred.
/// - The behaviour is *running* when it is awake, enabled, alive and its object is active in the
///   hierarchy. `OnEnable` runs on every change to running, `OnDisable` on every change away from
///   it (including just before destruction). The two always alternate.
/// - `Start` runs once, in the next frame's start phase after the behaviour first runs, and only
///   if it is still running then; `Update`, `FixedUpdate` and `LateUpdate` run only after `Start`.
/// - `OnDestroy` runs at destruction, only if `Awake` ran.
/// - `OnApplicationQuit` runs when the application quits, before everything is destroyed.
/// - Deactivating the object (not disabling the behaviour) stops its frame routines.
class Behaviour : public Component {
public:
    Behaviour() = default;
    ~Behaviour() override;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    /// Running: awake, enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const { return running_; }

    /// Starts `routine` on this behaviour: it runs at once up to its first wait, then resumes in
    /// the frame loop. On an object that is not active in the hierarchy this logs an error and
    /// returns an empty handle; the routine never runs.
    RoutineHandle StartCoroutine(Routine routine);
    /// Stops one routine of this behaviour. Called from inside that routine, the routine ends at
    /// its next wait and never resumes.
    void StopCoroutine(const RoutineHandle& handle);
    void StopAllCoroutines();

private:
    // The hooks are private on purpose: a subclass overrides them (in any section) but never
    // calls these empty defaults, so a default that runs proves it was not overridden, and the
    // per-frame ones then mark themselves to be skipped from the next frame on.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() { defaultHooks_ |= kDefaultUpdate; }
    virtual void FixedUpdate() { defaultHooks_ |= kDefaultFixedUpdate; }
    virtual void LateUpdate() { defaultHooks_ |= kDefaultLateUpdate; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}
    virtual void OnTriggerEnter(Collider* /*other*/) {}
    virtual void OnTriggerStay(Collider* /*other*/) {}
    virtual void OnTriggerExit(Collider* /*other*/) {}

    friend class Runtime;
    friend class PhysicsWorld;  // delivers the trigger callbacks

    static constexpr std::uint8_t kDefaultUpdate = 1;
    static constexpr std::uint8_t kDefaultFixedUpdate = 2;
    static constexpr std::uint8_t kDefaultLateUpdate = 4;
    std::uint8_t defaultHooks_ = 0;

    bool enabled_ = true;
    bool awoken_ = false;
    bool running_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyed_ = false;
    /// Position in the runtime's creation-ordered list; the list slot is cleared on destruction.
    std::size_t slot_ = 0;

    BOOST_DESCRIBE_CLASS(Behaviour, (Component), (), (), ())
};

}  // namespace Engine

ENGINE_REFLECT_DECLARE(Engine::Behaviour);
