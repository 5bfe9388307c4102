#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <boost/describe/class.hpp>

#include "platform/reflect/ReflectDeclare.h"
#include "platform/scene/Object.h"

namespace Engine {

/// The small procedural animations a state can play on its object's transform, relative to the
/// pose the object had when its animator woke. `amount` and `squash` shape them.
enum class AnimatorMotion {
    None,    ///< leaves the transform alone
    Jump,    ///< crouch, hop `amount` units up and land; squashes by `squash` at take-off and landing
    Bounce,  ///< hops `amount` units up and down, once per length
    Spin,    ///< one turn about the local y axis per length
    Pulse,   ///< scale swells by `amount` and back, once per length
};

struct AnimatorStateDefinition {
    std::string name;
    AnimatorMotion motion = AnimatorMotion::None;
    /// Seconds for normalized time 0 to 1.
    float length = 1.0f;
    bool loop = false;
    float speed = 1.0f;
    float amount = 0.3f;
    float squash = 0.25f;
};

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

/// One test on a parameter. `If` holds for a set trigger or a true bool (a trigger is used up by
/// the transition it fires), `IfNot` for a false bool; the others compare a float or integer.
struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    std::string parameter;
    float threshold = 0.0f;
};

struct AnimatorTransitionDefinition {
    /// The state it leaves; empty for any state (which includes the target itself, so a trigger
    /// restarts a state that is already playing).
    std::string from;
    std::string to;
    std::vector<AnimatorCondition> conditions;
    /// Waits until the state's normalized time reaches `exitTime` (and the conditions hold).
    bool hasExitTime = false;
    float exitTime = 1.0f;
};

/// The states and transitions an Animator plays: a named default state, states with their motion,
/// and transitions tried in order. Made in code or read from a .controller resource file (JSON):
///     { "defaultState": "Idle",
///       "states": [ { "name": "Idle" },
///                   { "name": "Jump", "motion": "Jump", "length": 0.35, "amount": 0.3, "squash": 0.25 } ],
///       "transitions": [ { "from": "Any", "to": "Jump", "trigger": "Jump" },
///                        { "from": "Jump", "to": "Idle", "hasExitTime": true, "exitTime": 1 } ] }
/// A transition's tests are "trigger": name, or "conditions": [{"parameter", "mode", "threshold"}].
class AnimatorController : public Object {
public:
    AnimatorController() = default;
    explicit AnimatorController(std::string name) : Object(std::move(name)) {}

    std::string defaultState;
    std::vector<AnimatorStateDefinition> states;
    std::vector<AnimatorTransitionDefinition> transitions;

    const AnimatorStateDefinition* FindState(std::string_view name) const;
    /// Why the controller cannot be played (no states, a duplicate or empty state name, a transition
    /// or default naming no state, a length that is not positive), or empty when it can.
    std::string Problem() const;

    /// Reads the JSON form; std::runtime_error with the reason when the text is not a valid one.
    static std::unique_ptr<AnimatorController> FromJson(std::string_view text, std::string name);
    /// The controller of animators that have none: "Idle", and "Jump" (a hop with squash) on the
    /// trigger "Jump", back to "Idle" when it ends. Shared per running engine.
    static AnimatorController* Default();
    static std::unique_ptr<AnimatorController> MakeDefault();

    BOOST_DESCRIBE_CLASS(AnimatorController, (Object), (), (), ())
};

}  // namespace Engine

ENGINE_REFLECT_DECLARE(Engine::AnimatorController);
