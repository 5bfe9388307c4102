#pragma once

#include <string>

#include <boost/describe/class.hpp>

#include "platform/reflect/ReflectDeclare.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

namespace Oskel::Pennyroad {

/// The login screen: an id and a password (masked, with a button that shows and hides it), an
/// error box for the server's message, and the login, guest and exit buttons, wired to the form
/// login and to quitting when the panel is created. Laid out in Prefabs/School/LogInPanel.
class LogInPanel : public Engine::Behaviour {
public:
    Engine::Ref<Engine::InputField> idInput;
    Engine::Ref<Engine::InputField> passwordInput;
    Engine::Ref<Engine::Text> errorText;
    /// The error box that holds `errorText`.
    Engine::Ref<Engine::SceneObject> errorObject;
    Engine::Ref<Engine::Button> loginButton;
    Engine::Ref<Engine::Button> guestButton;
    Engine::Ref<Engine::Button> viewPassword;
    Engine::Ref<Engine::Button> exitButton;
    /// Runtime-only: what the view button asks for next (false: the first press reveals).
    bool isViewPW = false;

    /// Quits the application.
    void GameExit();
    /// Shows `error` in the error box.
    void ErrorPopup(const std::string& error);
    /// Masks the password (`isView` true) or shows it; nothing while the password is empty.
    void ViewPassWord(bool isView);
    /// The login input check: the first rule `text` breaks is logged and gives false. `min` and
    /// `max` bound its length in characters; each false flag forbids a kind of character: white
    /// space, special characters (neither letter, digit nor white space), the digits 0 to 9, and
    /// letters without case (Unicode Lo: Hangul syllables and the like).
    static bool CheckString(bool number, bool space, bool specialCharacters, bool koreaLanguage,
                            const std::string& text, int min, int max);

private:
    void Awake() override;
    void OnEnable() override;

    BOOST_DESCRIBE_CLASS(LogInPanel, (Engine::Behaviour),
                         (idInput, passwordInput, errorText, errorObject, loginButton, guestButton,
                          viewPassword, exitButton, GameExit),
                         (), ())
};

}  // namespace Oskel::Pennyroad

ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::LogInPanel);
