#pragma once

#include <vector>

#include <boost/describe/class.hpp>

#include "platform/reflect/ReflectDeclare.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UIEvent.h"

namespace Engine {

class ToggleGroup;

/// An on/off control: a click flips `isOn` (when interactable), shows `graphic` (the check mark)
/// only while on and calls `onValueChanged`. In a ToggleGroup, turning one on turns the others off,
/// and the last one on cannot be turned off unless the group allows it.
class Toggle : public Selectable, public IPointerClickHandler {
public:
    Ref<Graphic> graphic;
    UIEvent<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    /// Changes the state (and the group's other toggles); `notify` false skips onValueChanged.
    void SetIsOn(bool on, bool notify = true);
    void SetIsOnWithoutNotify(bool on) { SetIsOn(on, false); }
    ToggleGroup* group() const { return group_.get(); }
    void SetGroup(ToggleGroup* group);

    void OnPointerClick(PointerEventData& eventData) override;

private:
    void OnControlEnable() override;
    void OnControlDisable() override;
    void ShowGraphic();

    bool isOn_ = true;
    Ref<ToggleGroup> group_;

    BOOST_DESCRIBE_CLASS(Toggle, (Selectable), (graphic), (), (isOn_, group_))
};

/// Keeps at most one of its toggles on.
class ToggleGroup : public Behaviour {
public:
    bool allowSwitchOff = false;

    /// The toggles that are on.
    std::vector<Toggle*> ActiveToggles() const;
    bool AnyTogglesOn() const { return !ActiveToggles().empty(); }
    void SetAllTogglesOff(bool notify = true);

private:
    friend class Toggle;
    void Register(Toggle& toggle);
    void Unregister(Toggle& toggle);
    void NotifyToggleOn(Toggle& toggle, bool notify);

    std::vector<Ref<Toggle>> toggles_;

    BOOST_DESCRIBE_CLASS(ToggleGroup, (Behaviour), (allowSwitchOff), (), ())
};

}  // namespace Engine

ENGINE_REFLECT_DECLARE(Engine::Toggle);
ENGINE_REFLECT_DECLARE(Engine::ToggleGroup);
