#pragma once

#include <boost/describe/class.hpp>

#include "platform/reflect/ReflectDeclare.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UIEvent.h"

namespace Engine {

/// A control that runs `onClick` when clicked (press and release over it with button 0), or
/// submitted from the keyboard while selected, while it is active and interactable.
class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    UIEvent<> onClick;

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;
    /// What a click does, from code: nothing unless active and interactable.
    void Press();

private:
    BOOST_DESCRIBE_CLASS(Button, (Selectable), (), (), ())
};

}  // namespace Engine

ENGINE_REFLECT_DECLARE(Engine::Button);
