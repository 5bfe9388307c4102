#include "school/PopupManager.h"

#include "framework/shell/KLogger.h"
#include "platform/reflect/Reflect.h"
#include "platform/ui/Button.h"

ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::PopupManager);

namespace Oskel::Pennyroad {

namespace {

void Wire(const Engine::Ref<Engine::SceneObject>& object, PopupManager* popup,
          void (PopupManager::*press)()) {
    Engine::Button* button = object ? object->GetComponent<Engine::Button>() : nullptr;
    if (!button) {
        return;
    }
    button->onClick.AddListener([self = Engine::Ref<PopupManager>(popup), press] {
        if (PopupManager* alive = self.get()) {
            (alive->*press)();
            if (PopupManager* still = self.get()) {
                still->ClosePopup();
            }
        }
    });
}

}  // namespace

void PopupManager::Awake() {
    PersistentSingleton::Awake();
    if (!IsInstance()) {
        return;
    }
    Wire(confirmButton, this, &PopupManager::ConfirmButton);
    Wire(cancelButton, this, &PopupManager::CancelButton);
}

bool PopupManager::IsShown() const {
    return popupBox && popupBox->activeSelf();
}

void PopupManager::PopupOpen(bool isCancel, std::string msg, std::function<void()> confirmAction,
                             std::function<void()> cancelAction) {
    if (!popupBox || !message) {
        if (!reportedMissingLayout_) {
            reportedMissingLayout_ = true;
            KLogger::WriteError("The popup has no layout (popupBox and message); it cannot show: {0}", {msg});
        }
        return;
    }
    if (IsShown()) {
        return;
    }
    if (cancelButton) {
        cancelButton->SetActive(isCancel);
    }
    message->text = std::move(msg);
    if (confirmAction) {
        confirm = std::move(confirmAction);
    }
    if (cancelAction) {
        cancel = std::move(cancelAction);
    }
    popupBox->SetActive(true);
}

void PopupManager::ConfirmButton() {
    if (confirm) {
        confirm();
    }
}

void PopupManager::CancelButton() {
    if (cancel) {
        cancel();
    }
}

void PopupManager::ClosePopup() {
    if (popupBox) {
        popupBox->SetActive(false);
    }
    confirm = nullptr;
    cancel = nullptr;
}

}  // namespace Oskel::Pennyroad
