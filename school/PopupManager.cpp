/*
 * Shows one message at a time and routes its two buttons to callbacks supplied by the caller.
 * Awake wires the buttons and measures the layout once. PopupOpen then stores the text and
 * callbacks and shows the box, and a click runs the matching callback followed by ClosePopup,
 * which hides the box and clears both callbacks. No separate flag records that a popup is open:
 * IsShown reads the box's own active state.
 */
#include "school/PopupManager.h"

#include "framework/shell/KLogger.h"
#include "platform/reflect/Reflect.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"

ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::PopupManager);

namespace Oskel::Pennyroad {

namespace {

// The popup is looked up again after the press, because the callback it runs may have destroyed
// it. An absent object, or one without a Button, stays unwired.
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
    // A copy that is not the instance wires no buttons and measures nothing.
    if (!IsInstance()) {
        return;
    }
    Wire(confirmButton, this, &PopupManager::ConfirmButton);
    Wire(cancelButton, this, &PopupManager::CancelButton);
    const auto* confirmRect =
        confirmButton ? dynamic_cast<Engine::RectTransform*>(confirmButton->transform()) : nullptr;
    const auto* cancelRect =
        cancelButton ? dynamic_cast<Engine::RectTransform*>(cancelButton->transform()) : nullptr;
    if (confirmRect && cancelRect) {
        confirmPlace_ = confirmRect->anchoredPosition();
        // With the confirm button at x = -100 and the cancel button at x = 100, the lone place is
        // x = 0; y stays the confirm button's own.
        alonePlace_ = {(confirmPlace_.x + cancelRect->anchoredPosition().x) / 2.0f, confirmPlace_.y};
        placesKnown_ = true;
    }
}

void PopupManager::PlaceConfirmButton(bool withCancel) {
    if (!placesKnown_) {
        return;
    }
    if (auto* rect =
            dynamic_cast<Engine::RectTransform*>(confirmButton ? confirmButton->transform() : nullptr)) {
        rect->SetAnchoredPosition(withCancel ? confirmPlace_ : alonePlace_);
    }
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
    PlaceConfirmButton(isCancel);
    message->text = std::move(msg);
    // An empty action does not clear the field: a callback already stored there stays in force
    // until ClosePopup.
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
