#pragma once

#include <string>

#include "platform/reflect/ReflectDeclare.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

namespace Engine {
class Button;
}

namespace Oskel::Pennyroad {

/// Wires the button on its own object to a handler of another component, by name, in the layout
/// data: `{"Target": {"ref": "...:Oskel::Pennyroad::FbWindow_Quiz"}, "Method": "OnClick_Close"}`.
/// The handler is a described public member function without parameters. Windows are laid out as
/// data, so which button does what is decided there and not in code; a wrong name is reported once
/// when the binding wakes, and the button then does nothing.
class FbClickBinding : public Engine::Behaviour {
public:
    /// The component whose handler a click runs.
    Engine::Ref<Engine::Component> Target;
    /// The handler's name.
    std::string Method;

    /// Runs the handler now, as a click would (used by the binding's own listener).
    void Invoke() const;
    /// True when the handler was found when the binding woke.
    bool IsBound() const { return bound_; }

private:
    void Awake() override;

    bool bound_ = false;

    BOOST_DESCRIBE_CLASS(FbClickBinding, (Engine::Behaviour), (Target, Method), (), ())
};

}  // namespace Oskel::Pennyroad

ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::FbClickBinding);
