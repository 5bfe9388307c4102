/*
 * Turns a click on one of the box's buttons into an answer for the caller that opened it. Creation
 * ties each button to a click handler, which passes its own button value to Answer; that plays the
 * sound and gives the value to the window manager, which hides the box. The static openers also go
 * through the manager, so this class never stores or calls the caller's callback.
 */
#include "framework/shell/KWindow_MessageBox.h"

#include "framework/shell/KSoundManager.h"
#include "framework/shell/KWindowManager.h"
#include "platform/reflect/Reflect.h"
#include "platform/ui/Button.h"

ENGINE_REFLECT_DEFINE(Oskel::KWindow_MessageBox);

namespace Oskel {

namespace {

// A missing object, or one without a Button, is skipped, so a layout may leave buttons out.
void Wire(const Engine::Ref<Engine::SceneObject>& buttonObject, KWindow_MessageBox* box,
          void (KWindow_MessageBox::*click)()) {
    Engine::SceneObject* object = buttonObject.get();
    Engine::Button* button = object ? object->GetComponent<Engine::Button>() : nullptr;
    if (button) {
        // The listener keeps a Ref and tests it at click time, so a click after the box is gone
        // does nothing.
        button->onClick.AddListener([self = Engine::Ref<KWindow_MessageBox>(box), click] {
            if (KWindow_MessageBox* alive = self.get()) {
                (alive->*click)();
            }
        });
    }
}

void Show(const Engine::Ref<Engine::SceneObject>& button, bool shown) {
    if (Engine::SceneObject* object = button.get()) {
        object->SetActive(shown);
    }
}

}  // namespace

void KWindow_MessageBox::Awake() {
    KWindow_base::Awake();
    Wire(_button_ok, this, &KWindow_MessageBox::OnClick_OK);
    Wire(_button_yes, this, &KWindow_MessageBox::OnClick_Yes);
    Wire(_button_no, this, &KWindow_MessageBox::OnClick_No);
}

void KWindow_MessageBox::SetType(eMessageBoxType type) {
    _type = type;
    Show(_button_yes, type == eMessageBoxType::YESNO);
    Show(_button_no, type == eMessageBoxType::YESNO);
    Show(_button_ok, type == eMessageBoxType::OK);
}

void KWindow_MessageBox::Open(eMessageBoxType mbtype, std::string text,
                              std::function<void(eMessageBoxButton)> fun_res) {
    // Without a manager the request is dropped and fun_res is not called.
    if (KWindowManager* manager = KWindowManager::Instance()) {
        manager->ShowMessageBox(mbtype, std::move(text), std::move(fun_res));
    }
}

void KWindow_MessageBox::OpenErrorMessage(std::string text, std::function<void(eMessageBoxButton)> fun_res) {
    Open(eMessageBoxType::None, std::move(text), std::move(fun_res));
}

void KWindow_MessageBox::Answer(eMessageBoxButton button) {
    // An empty name silences the click; the answer still goes out.
    if (!_sound_button.empty()) {
        if (KSoundManager* sound = KSoundManager::Instance()) {
            sound->PlayEffect(_sound_button, 1.0f, 0);
        }
    }
    if (KWindowManager* manager = KWindowManager::Instance()) {
        manager->CloseMessageBox(button);
    }
}

void KWindow_MessageBox::OnClick_OK() {
    Answer(eMessageBoxButton::OK);
}

void KWindow_MessageBox::OnClick_Yes() {
    Answer(eMessageBoxButton::YES);
}

void KWindow_MessageBox::OnClick_No() {
    Answer(eMessageBoxButton::NO);
}

}  // namespace Oskel
