/*
 * Places windows on a canvas, closes or destroys them, covers the screen with a timed fade and
 * runs one shared message box. The box is opened on first use, and requests made meanwhile wait
 * for the same load. The answer travels as a "CloseWindow" event on the box's object:
 * ShowMessageBoxAsync registers the caller's callback and CloseMessageBox sends the button to it.
 * At most one such callback is pending, kept in _pendingAnswer so that it can be unregistered
 * later.
 */
#include "framework/shell/KWindowManager.h"

#include <stdexcept>

#include "framework/events/KEventHandler.h"
#include "framework/shell/KWindow_MessageBox.h"
#include "platform/core/Time.h"
#include "platform/math/Color.h"
#include "platform/reflect/Reflect.h"
#include "platform/routines/NextFrame.h"
#include "platform/routines/WaitForSeconds.h"
#include "platform/scene/Transform.h"

ENGINE_REFLECT_DEFINE(Oskel::KWindowManager);

namespace Oskel {

void KWindowManager::Awake() {
    // A canvas that is already assigned wins over the one on the manager's own object.
    if (!BaseCanvas) {
        BaseCanvas = GetComponent<Engine::Canvas>();
    }
}

void KWindowManager::Show(KWindow_base& window, float x, float y, bool fullscreen) {
    window.sceneObject()->SetActive(true);
    if (Engine::Canvas* canvas = BaseCanvas.get()) {
        window.transform()->SetParent(canvas->transform());
    }
    // Done after the parent change, because offsets and anchored position are relative to the
    // parent. Zero offsets put the window's edges on its anchors, so x and y are not used for
    // fullscreen.
    if (Engine::RectTransform* rect = window.UiRect()) {
        if (fullscreen) {
            rect->SetOffsetMin(Engine::Vector2::zero);
            rect->SetOffsetMax(Engine::Vector2::zero);
        } else {
            rect->SetAnchoredPosition(Engine::Vector2(x, y));
        }
    }
    window.transform()->SetLocalScale(Engine::Vector3::one);
    // Later siblings on a canvas are drawn over earlier ones, so the window shown last is on top.
    window.transform()->SetAsLastSibling();
}

void KWindowManager::CloseWindow(KWindow_base* window, bool destroy) {
    if (!window) {
        return;
    }
    // A window that is only hidden stays in _windows and can be shown again.
    if (!destroy) {
        window->sceneObject()->SetActive(false);
        return;
    }
    std::erase_if(_windows,
                  [window](const Engine::Ref<KWindow_base>& listed) { return listed.get() == window; });
    Engine::Object::Destroy(window->sceneObject());
}

void KWindowManager::CloseAllWindows() {
    // A copy: a window's Close may change the list.
    const std::vector<Engine::Ref<KWindow_base>> windows = _windows;
    for (const auto& window : windows) {
        // The reference is empty if an earlier window's Close destroyed this one.
        if (KWindow_base* shown = window.get()) {
            shown->Close();
        }
    }
}

// Destroys the objects directly, without calling the windows' Close as CloseAllWindows does.
void KWindowManager::DestroyAllWindows() {
    for (const auto& window : _windows) {
        if (KWindow_base* shown = window.get()) {
            Engine::Object::Destroy(shown->sceneObject());
        }
    }
    _windows = {};
}

void KWindowManager::MoveToCanvas(Engine::RectTransform* rectTM, int canvasType) {
    if (!rectTM) {
        return;
    }
    // Only 1 selects PostCanvas; any other value means BaseCanvas. If the chosen canvas is not
    // set, the element is left without a parent.
    Engine::Canvas* canvas = canvasType == 1 ? PostCanvas.get() : BaseCanvas.get();
    rectTM->SetParent(canvas ? canvas->transform() : nullptr);
}

void KWindowManager::FadeOutIn(float duration, std::function<void()> fun_next) {
    // Runs the callback at once with no fade, which also keeps a zero duration out of the division
    // in FadeImage.
    if (duration <= 0.0f) {
        if (fun_next) {
            fun_next();
        }
        return;
    }
    StartCoroutine(coroutine_FadeOutIn(duration, std::move(fun_next)));
}

// The callback runs while the cover is up, so what it changes is hidden. A duration of 1 takes
// about 2.5 seconds: 1 to cover, 0.5 of waiting and 1 to uncover.
Engine::Routine KWindowManager::coroutine_FadeOutIn(float duration, std::function<void()> fun_next) {
    if (Engine::Image* image = _fade_image.get()) {
        image->sceneObject()->SetActive(true);
    }
    co_await FadeImage(false, duration);
    if (fun_next) {
        fun_next();
    }
    co_await Engine::WaitForSeconds{0.5f};
    co_await FadeImage(true, duration);
    if (Engine::Image* image = _fade_image.get()) {
        image->sceneObject()->SetActive(false);
    }
}

// Sets the alpha once per frame from the elapsed share of the duration: with a duration of 2, half
// a second in gives 0.25 when covering and 0.75 when fading away. The frame time is read after the
// wait, so it belongs to the frame just begun.
Engine::Routine KWindowManager::FadeImage(bool fadeAway, float duration) {
    if (!fadeAway) {
        for (float i = 0.0f; i <= duration; i += Engine::Time::deltaTime()) {
            Tint(i / duration);
            co_await Engine::NextFrame{};
        }
    } else {
        for (float i = duration; i >= 0.0f; i -= Engine::Time::deltaTime()) {
            Tint(i / duration);
            co_await Engine::NextFrame{};
        }
    }
}

void KWindowManager::Tint(float alpha) {
    // White, so the image's own picture decides the colour of the cover.
    if (Engine::Image* image = _fade_image.get()) {
        image->color = Engine::Color(1.0f, 1.0f, 1.0f, alpha);
    }
}

void KWindowManager::ShowMessageBox(eMessageBoxType mbtype, std::string text,
                                    std::function<void(eMessageBoxButton)> fun_res) {
    ShowMessageBoxAsync(mbtype, std::move(text), std::move(fun_res))
        .FireAndForget("KWindowManager.ShowMessageBox");
}

Engine::Task<void> KWindowManager::ShowMessageBoxAsync(eMessageBoxType mbtype, std::string text,
                                                       std::function<void(eMessageBoxButton)> fun_res) {
    // The manager may be destroyed during the wait below, so members are used after it only once
    // self has been tested.
    Engine::Ref<KWindowManager> self(this);
    if (!_messageBox) {
        // Requests made while the box loads wait for that one load, and are shown in the order
        // they were made, so the newest question is the one on screen.
        if (!_messageBoxLoading.IsValid()) {
            _messageBoxLoading = OpenWindowAsync<KWindow_MessageBox>(0.0f, 0.0f, false);
        }
        // A local copy, since the first request to resume clears the member while others may still
        // be waiting on the same task.
        const Engine::Task<KWindow_MessageBox*> loading = _messageBoxLoading;
        KWindow_MessageBox* opened = co_await loading;
        if (!self) {
            co_return;
        }
        // Cleared before the failure check, so a later request can start a new load after a failed
        // one.
        self->_messageBoxLoading = {};
        if (!opened) {
            throw std::runtime_error("KWindowManager.ShowMessageBox: the message box could not be opened");
        }
        // A box set through SetMessageBox during the load is kept.
        if (!self->_messageBox) {
            self->_messageBox = opened;
        }
    }
    KWindow_MessageBox* box = self->_messageBox.get();
    box->sceneObject()->SetActive(true);
    box->SetType(mbtype);
    if (Engine::Text* message = box->_message.get()) {
        message->text = text;
    }
    // This box asks a new question: an earlier caller's callback must not receive its answer.
    self->DropPendingAnswer();
    if (fun_res) {
        KEventCallback<eMessageBoxButton> callback(std::move(fun_res));
        KEventHandler::RegisterEvent<eMessageBoxButton>(box->sceneObject(), "CloseWindow", callback);
        // The callback is stored with its object because unregistering needs both.
        self->_pendingAnswer = PendingAnswer{box->sceneObject(), callback};
    }
}

void KWindowManager::DropPendingAnswer() {
    if (!_pendingAnswer) {
        return;
    }
    // If the box's object is already gone there is nothing to unregister from, and only the record
    // is cleared.
    if (Engine::SceneObject* box = _pendingAnswer->box.get()) {
        KEventHandler::UnregisterEvent<eMessageBoxButton>(box, "CloseWindow", _pendingAnswer->callback);
    }
    _pendingAnswer.reset();
}

void KWindowManager::CloseMessageBox(eMessageBoxButton btnType) {
    KWindow_MessageBox* box = _messageBox.get();
    if (!box) {
        return;
    }
    Engine::SceneObject* object = box->sceneObject();
    // Hidden before the event is sent, so a callback that shows the box again does not have it
    // hidden afterwards.
    object->SetActive(false);
    // Taken before the send: the answer goes to this box's caller once, and a callback that opens
    // the next box registers its own answer, which this close must leave alone.
    std::optional<PendingAnswer> answered = std::exchange(_pendingAnswer, std::nullopt);
    KEventHandler::ExecuteEvent<eMessageBoxButton>(object, "CloseWindow", btnType);
    // Unregistered only after the send, as the callback must still be registered to receive the
    // button.
    if (answered) {
        if (Engine::SceneObject* answeredBox = answered->box.get()) {
            KEventHandler::UnregisterEvent<eMessageBoxButton>(answeredBox, "CloseWindow", answered->callback);
        }
    }
}

void KWindowManager::SetMessageBox(KWindow_MessageBox* msgbox) {
    // The pending callback is registered on the previous box's object, so it is dropped before the
    // box changes. After null is set, the next ShowMessageBox opens a box itself.
    DropPendingAnswer();
    _messageBox = msgbox;
}

KWindow_MessageBox* KWindowManager::MessageBox() const {
    return _messageBox.get();
}

}  // namespace Oskel
