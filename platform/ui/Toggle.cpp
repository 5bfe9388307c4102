/*
 * Flips toggles and has a group switch the others off when one goes on. SetIsOn stores the new
 * state before it calls the group or any listener, so nested calls see it. Toggles belong to the
 * group's list only while enabled: they register when enabled and leave when disabled.
 */
#include "platform/ui/Toggle.h"

#include <algorithm>

#include "platform/reflect/Reflect.h"

ENGINE_REFLECT_DEFINE(Engine::Toggle);
ENGINE_REFLECT_DEFINE(Engine::ToggleGroup);

namespace Engine {

void Toggle::SetIsOn(bool on, bool notify) {
    ToggleGroup* owner = group_.get();
    if (!on && isOn_ && owner && owner->isActiveAndEnabled() && !owner->allowSwitchOff) {
        // The group keeps one toggle on: turning the last one off is refused.
        const auto on_ = owner->ActiveToggles();
        if (on_.size() == 1 && on_.front() == this) {
            return;
        }
    }
    if (isOn_ == on) {
        return;
    }
    isOn_ = on;
    ShowGraphic();
    // With A on and B turned on, the group first turns A off and A's listeners hear false; B's
    // listeners hear true afterwards.
    if (on && owner && owner->isActiveAndEnabled()) {
        owner->NotifyToggleOn(*this, notify);
    }
    if (notify) {
        onValueChanged.Invoke(isOn_);
    }
}

void Toggle::SetGroup(ToggleGroup* group) {
    if (ToggleGroup* old = group_.get()) {
        old->Unregister(*this);
    }
    group_ = group;
    // An inactive toggle only stores the group; OnControlEnable registers it later.
    if (group && IsActive()) {
        group->Register(*this);
        if (isOn_) {
            group->NotifyToggleOn(*this, true);
        }
    }
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != 0 || !IsActive() || !IsInteractable()) {
        return;
    }
    SetIsOn(!isOn_);
}

void Toggle::OnControlEnable() {
    if (ToggleGroup* owner = group_.get()) {
        owner->Register(*this);
    }
    ShowGraphic();
}

void Toggle::OnControlDisable() {
    if (ToggleGroup* owner = group_.get()) {
        owner->Unregister(*this);
    }
}

void Toggle::ShowGraphic() {
    if (Graphic* mark = graphic.get()) {
        mark->SetEnabled(isOn_);
    }
}

// Returns a separate list, so callers can loop over it while listeners change the group's
// registrations. Toggles that have gone are skipped.
std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> on;
    for (const Ref<Toggle>& ref : toggles_) {
        if (Toggle* toggle = ref.get(); toggle && toggle->isOn()) {
            on.push_back(toggle);
        }
    }
    return on;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    const bool allowed = allowSwitchOff;
    // Lifted for the loop, since SetIsOn would otherwise refuse to turn off the last toggle.
    allowSwitchOff = true;
    for (Toggle* toggle : ActiveToggles()) {
        toggle->SetIsOn(false, notify);
    }
    allowSwitchOff = allowed;
}

void ToggleGroup::Register(Toggle& toggle) {
    // Removes dead entries and any earlier entry of this toggle. A duplicate would count one
    // toggle twice and defeat the check for the last one on.
    std::erase_if(toggles_, [&](const Ref<Toggle>& ref) { return !ref || ref.get() == &toggle; });
    toggles_.emplace_back(&toggle);
}

void ToggleGroup::Unregister(Toggle& toggle) {
    std::erase_if(toggles_, [&](const Ref<Toggle>& ref) { return !ref || ref.get() == &toggle; });
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool notify) {
    const bool allowed = allowSwitchOff;
    allowSwitchOff = true;  // the others may go off now that this one is on
    for (Toggle* other : ActiveToggles()) {
        if (other != &toggle) {
            other->SetIsOn(false, notify);
        }
    }
    allowSwitchOff = allowed;
}

}  // namespace Engine
