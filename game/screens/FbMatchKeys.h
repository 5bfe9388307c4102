#pragma once

#include "platform/reflect/ReflectDeclare.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

namespace Engine {
class Button;
class SceneObject;
}  // namespace Engine

namespace Oskel::Pennyroad {

/// The match's own keys, beside the event system's Tab, arrows, Enter and Space, and its pause when
/// the window loses the focus:
/// - Escape resumes from the pause popup when it is open and nothing covers it (a popup opened
///   from it closes first), else presses the pause button when a press there would reach it (a
///   finished match's result window covers it);
/// - Space presses the roll button while it is offered and reachable, unless Space already
///   pressed the control the keyboard selected in this frame;
/// - the window losing the focus presses the pause button, when the player's options ask for it
///   and the button is reachable; the match stays paused until the player resumes it.
/// The keys press the real buttons, so they do exactly what a click there does.
class FbMatchKeys : public Engine::Behaviour {
public:
    Engine::Ref<Engine::Button> PauseButton;
    Engine::Ref<Engine::Button> ResumeButton;
    Engine::Ref<Engine::SceneObject> PausePopup;
    Engine::Ref<Engine::Button> DiceButton;

private:
    void Update() override;

    bool focused_ = true;

    BOOST_DESCRIBE_CLASS(FbMatchKeys, (Engine::Behaviour),
                         (PauseButton, ResumeButton, PausePopup, DiceButton), (), ())
};

}  // namespace Oskel::Pennyroad

ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::FbMatchKeys);
