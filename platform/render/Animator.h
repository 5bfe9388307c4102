#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include <boost/describe/class.hpp>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/reflect/ReflectDeclare.h"
#include "platform/render/AnimatorController.h"
#include "platform/render/AnimatorStateInfo.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

namespace Engine {

/// Plays a controller's states on its object: parameters (triggers, bools, floats, integers, made on
/// first use) drive the transitions, and the current state's motion moves the object's local
/// transform around the pose it had when the animator woke (a state without motion leaves it alone,
/// and leaving a moving state puts the pose back). Time is scaled frame time × `speed`. Without a
/// controller it plays AnimatorController::Default().
///
/// Each frame: the state's time advances, then the first transition whose tests hold is taken
/// (one per frame); the triggers it tested are used up. A trigger no transition takes stays set
/// until one does or ResetTrigger clears it.
class Animator : public Behaviour {
public:
    Ref<AnimatorController> runtimeAnimatorController;
    float speed = 1.0f;

    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    /// True while the trigger is set and not yet used.
    bool IsTriggerSet(std::string_view name) const;

    /// Switches to `stateName` at once, at `normalizedTime` of it. An unknown state logs a warning
    /// and changes nothing. `layer` is accepted for familiarity; there is one layer.
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = 0.0f);
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;

    /// Advances by `seconds` as a frame does (the frame loop calls it with the scaled frame time).
    void Advance(float seconds);
    /// The controller played: the assigned one, else the default.
    const AnimatorController* controller() const;

private:
    struct Parameter {
        float number = 0.0f;
        bool flag = false;
        bool trigger = false;
    };

    void Awake() override;
    void OnDisable() override;
    void Update() override;
    void EnterDefaultIfNeeded();
    bool Holds(const AnimatorCondition& condition) const;
    void ApplyPose();
    void RestorePose();

    std::map<std::string, Parameter, std::less<>> parameters_;
    std::string state_;
    float stateTime_ = 0.0f;
    const AnimatorController* playing_ = nullptr;
    bool restRecorded_ = false;
    bool posed_ = false;
    Vector3 restPosition_;
    Quaternion restRotation_;
    Vector3 restScale_{1, 1, 1};

    BOOST_DESCRIBE_CLASS(Animator, (Behaviour), (runtimeAnimatorController, speed), (), ())
};

}  // namespace Engine

ENGINE_REFLECT_DECLARE(Engine::Animator);
