/*
 * Animates a Transform by formula, driven by a small state machine of named states, parameters and
 * transitions. Awake records the rest pose; after that each Update goes through Advance, which
 * adds time, takes at most one transition and calls ApplyPose. Poses are computed from the rest
 * pose and not from the previous frame, so errors do not build up. posed_ remembers that the
 * Transform differs from rest and must be put back when the motion ends, the controller changes or
 * the component is disabled.
 */
#include "platform/render/Animator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/Time.h"
#include "platform/log/LogConsole.h"
#include "platform/reflect/Reflect.h"
#include "platform/scene/Transform.h"

ENGINE_REFLECT_DEFINE(Engine::Animator);

namespace Engine {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
}  // namespace

// Callers compare this pointer with playing_ to notice a change of controller, and they also
// handle null.
const AnimatorController* Animator::controller() const {
    if (const AnimatorController* own = runtimeAnimatorController.get()) {
        return own;
    }
    return AnimatorController::Default();
}

// Searches with the string_view first, so a std::string is built only when the parameter is new.
// One Parameter holds a trigger, a flag and a number side by side, so setting one leaves the
// others under that name alone.
void Animator::SetTrigger(std::string_view name) {
    auto it = parameters_.find(name);
    if (it == parameters_.end()) {
        it = parameters_.emplace(std::string(name), Parameter{}).first;
    }
    it->second.trigger = true;
}

// An unknown name is ignored and not created.
void Animator::ResetTrigger(std::string_view name) {
    if (auto it = parameters_.find(name); it != parameters_.end()) {
        it->second.trigger = false;
    }
}

bool Animator::IsTriggerSet(std::string_view name) const {
    const auto it = parameters_.find(name);
    return it != parameters_.end() && it->second.trigger;
}

void Animator::SetBool(std::string_view name, bool value) {
    auto it = parameters_.find(name);
    if (it == parameters_.end()) {
        it = parameters_.emplace(std::string(name), Parameter{}).first;
    }
    it->second.flag = value;
}

bool Animator::GetBool(std::string_view name) const {
    const auto it = parameters_.find(name);
    return it != parameters_.end() && it->second.flag;
}

void Animator::SetFloat(std::string_view name, float value) {
    auto it = parameters_.find(name);
    if (it == parameters_.end()) {
        it = parameters_.emplace(std::string(name), Parameter{}).first;
    }
    it->second.number = value;
}

float Animator::GetFloat(std::string_view name) const {
    const auto it = parameters_.find(name);
    return it != parameters_.end() ? it->second.number : 0.0f;
}

// Integers share the float slot, so SetInteger and SetFloat on one name overwrite each other. A
// float holds whole numbers exactly up to 16777216.
void Animator::SetInteger(std::string_view name, int value) {
    SetFloat(name, static_cast<float>(value));
}

int Animator::GetInteger(std::string_view name) const {
    // Rounds to the nearest whole number, halves away from zero: 2.5 reads as 3 and -2.5 as -3,
    // where a plain cast would give 2 and -2.
    return static_cast<int>(std::lround(GetFloat(name)));
}

// Does nothing while the controller is the same and still has the current state. Otherwise it
// starts over, which also covers a transition whose target name does not exist.
void Animator::EnterDefaultIfNeeded() {
    const AnimatorController* current = controller();
    if (current == playing_ && (!current || current->FindState(state_))) {
        return;
    }
    // A new controller (or the first one) starts over in its default state.
    if (posed_) {
        // Must happen before the switch: a new controller without states never reaches ApplyPose,
        // and the old offset would stay on the Transform.
        RestorePose();
    }
    playing_ = current;
    state_.clear();
    stateTime_ = 0.0f;
    if (!current || current->states.empty()) {
        return;
    }
    state_ = current->FindState(current->defaultState) ? current->defaultState : current->states.front().name;
}

void Animator::Play(std::string_view stateName, int /*layer*/, float normalizedTime) {
    // Brings playing_ up to date first. Without this, the next Advance would see a changed
    // controller and replace the requested state with the default one.
    EnterDefaultIfNeeded();
    const AnimatorController* current = controller();
    const AnimatorStateDefinition* state = current ? current->FindState(stateName) : nullptr;
    if (!state) {
        LogConsole::Warning("Animator on '" + name() + "': no state is called '" + std::string(stateName) +
                            "'");
        return;
    }
    state_ = state->name;
    // Converts a fraction of the state into seconds: 0.5 of a 2-second state is 1 second. Negative
    // input starts at 0, and values above 1 are kept, so 1.5 starts a looping state halfway
    // through its second round.
    stateTime_ = std::max(0.0f, normalizedTime) * state->length;
    ApplyPose();
}

// Being const, it cannot enter the default state; while state_ is empty it reports the state that
// would be entered, at time 0. normalizedTime is not wrapped: 3 seconds into a 2-second loop gives
// 1.5.
AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int /*layer*/) const {
    AnimatorStateInfo info;
    const AnimatorController* current = playing_ ? playing_ : controller();
    const AnimatorStateDefinition* state = nullptr;
    if (current) {
        state = state_.empty() ? current->FindState(current->defaultState) : current->FindState(state_);
        if (!state && !current->states.empty() && state_.empty()) {
            state = &current->states.front();
        }
    }
    if (state) {
        info.name = state->name;
        info.length = state->length;
        info.loop = state->loop;
        info.normalizedTime = state_.empty() ? 0.0f : stateTime_ / state->length;
    }
    return info;
}

// A parameter that was never set is judged as a default Parameter. If accepts a trigger or a flag,
// while IfNot looks at the flag alone. Equals compares floats exactly, which suits numbers stored
// through SetInteger.
bool Animator::Holds(const AnimatorCondition& condition) const {
    const auto it = parameters_.find(condition.parameter);
    const Parameter value = it != parameters_.end() ? it->second : Parameter{};
    switch (condition.mode) {
        case AnimatorConditionMode::If:
            return value.trigger || value.flag;
        case AnimatorConditionMode::IfNot:
            return !value.flag;
        case AnimatorConditionMode::Greater:
            return value.number > condition.threshold;
        case AnimatorConditionMode::Less:
            return value.number < condition.threshold;
        case AnimatorConditionMode::Equals:
            return value.number == condition.threshold;
        case AnimatorConditionMode::NotEqual:
            return value.number != condition.threshold;
    }
    return false;
}

void Animator::Advance(float seconds) {
    EnterDefaultIfNeeded();
    if (!playing_ || state_.empty()) {
        return;
    }
    const AnimatorStateDefinition* state = playing_->FindState(state_);
    if (!state) {
        return;
    }
    // A zero, negative or non-finite step adds no time, yet transitions are still tested and the
    // pose is still written.
    if (seconds > 0.0f && std::isfinite(seconds)) {
        stateTime_ += seconds * speed * state->speed;
    }
    // Not wrapped for looping states, so an exitTime of 2 waits for two full rounds.
    const float normalized = stateTime_ / state->length;
    for (const auto& transition : playing_->transitions) {
        // An empty `from` matches whatever state is current.
        if (!transition.from.empty() && transition.from != state_) {
            continue;
        }
        if (transition.hasExitTime && normalized < transition.exitTime) {
            continue;
        }
        // all_of is true for an empty list, so a transition without conditions depends on its exit
        // time alone, or fires at once if it has none.
        const bool holds = std::all_of(transition.conditions.begin(), transition.conditions.end(),
                                       [&](const AnimatorCondition& c) { return Holds(c); });
        if (!holds) {
            continue;
        }
        // Triggers are used up only when the transition is taken; a trigger set too early waits
        // for its exit time. A flag of the same name stays set.
        for (const auto& condition : transition.conditions) {
            if (condition.mode == AnimatorConditionMode::If) {
                ResetTrigger(condition.parameter);
            }
        }
        state_ = transition.to;
        stateTime_ = 0.0f;
        // The first match in list order wins, and one call takes one step even if the new state
        // could leave at once. Time beyond the transition is dropped, since the new state starts
        // at 0.
        break;
    }
    ApplyPose();
}

// Does nothing until Awake has recorded the rest pose, as there would be no base to build on.
void Animator::ApplyPose() {
    Transform* transform = this->transform();
    const AnimatorStateDefinition* state = playing_ ? playing_->FindState(state_) : nullptr;
    if (!transform || !restRecorded_) {
        return;
    }
    if (!state || state->motion == AnimatorMotion::None) {
        // Rest is restored once; later calls find posed_ false and leave the Transform free for
        // other code to move.
        if (posed_) {
            RestorePose();
        }
        return;
    }
    float t = stateTime_ / state->length;
    // A looping state keeps the fraction, so 2.25 becomes 0.25; any other state stops at 1 and
    // holds its last pose.
    t = state->loop ? t - std::floor(t) : std::clamp(t, 0.0f, 1.0f);
    Vector3 offset = Vector3::zero;
    Vector3 scale = Vector3::one;
    Quaternion turn = Quaternion::identity;
    switch (state->motion) {
        case AnimatorMotion::Jump: {
            // Crouch in the first fifth, fly with a little stretch, squash again on landing.
            constexpr float kCrouch = 0.2f;
            float squashY = 0.0f;
            // Half a sine wave fits each phase: at t = 0.1 the squash is full, and at 0.2 it is
            // back to 0. The flight also starts and ends at 0, so the phases join without a jump.
            if (t < kCrouch) {
                squashY = state->squash * std::sin(kPi * t / kCrouch);
            } else if (t > 1.0f - kCrouch) {
                squashY = state->squash * std::sin(kPi * (t - (1.0f - kCrouch)) / kCrouch);
            } else {
                // Maps 0.2 to 0.8 onto 0 to 1. At t = 0.5 this gives 0.5, the top of the arc; the
                // negative squash there stretches the body by half its squash amount.
                const float air = (t - kCrouch) / (1.0f - 2.0f * kCrouch);
                offset.y = state->amount * std::sin(kPi * air);
                squashY = -0.5f * state->squash * std::sin(kPi * air);
            }
            // The lower bound keeps the root and the division below finite for a large squash.
            // With squashY 0.36, y is 0.64 and each side is 1.25, and 1.25 * 0.64 * 1.25 is 1.
            const float y = std::max(0.05f, 1.0f - squashY);
            // Squashing keeps the volume: the sides bulge as the height shrinks.
            const float side = 1.0f / std::sqrt(y);
            scale = Vector3(side, y, side);
            break;
        }
        case AnimatorMotion::Bounce:
            offset.y = state->amount * std::abs(std::sin(kPi * t));
            break;
        case AnimatorMotion::Spin:
            turn = Quaternion::Euler(Vector3(0.0f, 360.0f * t, 0.0f));
            break;
        case AnimatorMotion::Pulse: {
            // Swings both ways: with amount 0.2 the scale is 1.2 at t = 0.25, 0.8 at 0.75 and 1 at
            // both ends, so a loop has no seam.
            const float grow = 1.0f + state->amount * std::sin(2.0f * kPi * t);
            scale = Vector3(grow, grow, grow);
            break;
        }
        case AnimatorMotion::None:
            break;
    }
    // All three parts are written even if the motion changes just one, so position, rotation or
    // scale set elsewhere is overwritten while a motion plays.
    transform->SetLocalPosition(restPosition_ + offset);
    transform->SetLocalRotation(restRotation_ * turn);
    transform->SetLocalScale(Vector3::Scale(restScale_, scale));
    posed_ = true;
}

void Animator::RestorePose() {
    if (Transform* transform = this->transform(); transform && restRecorded_) {
        transform->SetLocalPosition(restPosition_);
        transform->SetLocalRotation(restRotation_);
        transform->SetLocalScale(restScale_);
    }
    posed_ = false;
}

// The rest pose is taken here and nowhere else in this class, before anything can pose the
// Transform. Later moves by other code do not change it, and RestorePose returns to these values.
void Animator::Awake() {
    if (Transform* transform = this->transform()) {
        restPosition_ = transform->localPosition();
        restRotation_ = transform->localRotation();
        restScale_ = transform->localScale();
        restRecorded_ = true;
    }
    EnterDefaultIfNeeded();
}

// The state and its time are kept, so the next Advance picks the motion up where it stopped.
void Animator::OnDisable() {
    if (posed_) {
        RestorePose();
    }
}

void Animator::Update() {
    Advance(Time::deltaTime());
}

}  // namespace Engine
