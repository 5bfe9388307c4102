#pragma once

#include <functional>
#include <string>

#include "framework/shell/KWindow_base.h"
#include "framework/shell/eMessageBoxType.h"
#include "platform/reflect/ReflectDeclare.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Text.h"

namespace Oskel {

/// The modal message box: a text and OK, or YES and NO, or no button at all. Its buttons play
/// `_sound_button` and close the box through the window manager with their answer. The buttons
/// are wired to OnClick_OK, OnClick_Yes and OnClick_No when the box is created.
class KWindow_MessageBox : public KWindow_base {
public:
    std::string _sound_button = "Sfx_Button_Touch";
    eMessageBoxType _type = eMessageBoxType::None;
    Engine::Ref<Engine::Text> _message;
    Engine::Ref<Engine::SceneObject> _button_yes;
    Engine::Ref<Engine::SceneObject> _button_no;
    Engine::Ref<Engine::SceneObject> _button_ok;

    /// Stores the type; YES and NO show only for YESNO, OK only for OK.
    void SetType(eMessageBoxType type);

    /// Through the window manager's ShowMessageBox.
    static void Open(eMessageBoxType mbtype, std::string text,
                     std::function<void(eMessageBoxButton)> fun_res = nullptr);
    static void OpenErrorMessage(std::string text, std::function<void(eMessageBoxButton)> fun_res = nullptr);

    void OnClick_OK();
    void OnClick_Yes();
    void OnClick_No();

protected:
    void Awake() override;

private:
    void Answer(eMessageBoxButton button);

    BOOST_DESCRIBE_CLASS(KWindow_MessageBox, (KWindow_base),
                         (_sound_button, _type, _message, _button_yes, _button_no, _button_ok, OnClick_OK,
                          OnClick_Yes, OnClick_No),
                         (), ())
};

}  // namespace Oskel

ENGINE_REFLECT_DECLARE(Oskel::KWindow_MessageBox);
