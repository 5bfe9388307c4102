#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/events/KEventCallback.h"
#include "framework/shell/KAssetManager.h"
#include "framework/shell/KLogger.h"
#include "framework/shell/KSingleton.h"
#include "framework/shell/KWindow_base.h"
#include "framework/shell/eMessageBoxType.h"
#include "platform/core/TypeName.h"
#include "platform/reflect/ReflectDeclare.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Ref.h"
#include "platform/tasks/Task.h"
#include "platform/tasks/TaskCompletionSource.h"
#include "platform/text/Format.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace Oskel {

class KWindow_MessageBox;

/// Owns the framework's screen windows: finds a window by its class, loads its layout
/// ("{GuiPath}{class name}.prefab", through the asset loader's name-only calls, cached) the first
/// time it is needed, puts it on the base canvas, shows and hides it; covers the screen with a fade
/// while a caller's action runs; shows a modal message box with OK or YES/NO.
///
/// Each window class has at most one managed instance: a hidden window is shown again, not loaded
/// again (two opens of one class overlapping before the first load ends can load two; FindWindow
/// then gives the first). A message box's answer goes, once, to the caller that opened that box.
/// Main thread only; the asynchronous operations resume on it.
class KWindowManager : public KSingleton<KWindowManager> {
public:
    /// The layouts' folder, shared with KWindow_base::GuiPath.
    static inline std::string& GuiPath = KWindow_base::GuiPath;

    /// Full-screen image of the fade; inactive except while fading.
    Engine::Ref<Engine::Image> _fade_image;
    /// Receives every opened window; the canvas on the manager's own object when not set.
    Engine::Ref<Engine::Canvas> BaseCanvas;
    /// Used only by MoveToCanvas.
    Engine::Ref<Engine::Canvas> PostCanvas;

    /// The first loaded window that is a T.
    template <class T>
    T* FindWindow() const {
        for (const auto& window : _windows) {
            if (T* found = dynamic_cast<T*>(window.get())) {
                return found;
            }
        }
        return nullptr;
    }
    /// Completes with the first T once there is one, checking once per frame.
    template <class T>
    Engine::Task<T*> FindWindowAsync() {
        if (T* found = FindWindow<T>()) {
            return Engine::Task<T*>::FromResult(found);
        }
        Engine::TaskCompletionSource<T*> completion;
        StartCoroutine(coroutine_FindWindow<T>(completion));
        return completion.Task();
    }
    /// A T is loaded and its object is active.
    template <class T>
    bool IsOpend() const {
        const T* window = FindWindow<T>();
        return window && window->sceneObject()->activeSelf();
    }

    /// The asset name of T's layout.
    template <class T>
    static std::string LayoutName() {
        return Engine::Format("{0}{1}.prefab", {GuiPath, Engine::ShortTypeName(typeid(T))});
    }
    /// Loads and places a new T from its layout; null when there is none.
    template <class T>
    Engine::Task<T*> LoadWindowAsync() {
        Engine::Ref<KWindowManager> self(this);
        T* loaded = co_await KAssetManager::InstantiateAsync<T>(LayoutName<T>(), Engine::Vector3::zero,
                                                                Engine::Quaternion::identity, nullptr, true);
        if (loaded && self) {
            self->_windows.push_back(loaded);
        }
        co_return loaded;
    }
    /// Finds or loads T and shows it on the base canvas, drawn above the other windows: filling its
    /// anchors when `fullscreen`, else at anchored position (x, y). Null, after the error line
    /// "[Error]Cant Found Window-" and the class name, when it has no layout.
    template <class T>
    Engine::Task<T*> OpenWindowAsync(float x, float y, bool fullscreen = false) {
        Engine::Ref<KWindowManager> self(this);
        Engine::Ref<T> window = FindWindow<T>();
        if (!window) {
            window = co_await LoadWindowAsync<T>();
        }
        if (!window || !self) {
            KLogger::WriteError("[Error]Cant Found Window-" + Engine::ShortTypeName(typeid(T)));
            co_return nullptr;
        }
        self->Show(*window, x, y, fullscreen);
        co_return window.get();
    }
    template <class T>
    Engine::Task<T*> OpenWindowAsync(bool fullscreen = true) {
        return OpenWindowAsync<T>(0.0f, 0.0f, fullscreen);
    }
    /// OpenWindowAsync without waiting; an error is logged.
    template <class T>
    void OpenWindow(bool fullscreen = true) {
        OpenWindowAsync<T>(fullscreen).FireAndForget("KWindowManager.OpenWindow");
    }
    template <class T>
    void OpenWindow(float x, float y) {
        OpenWindowAsync<T>(x, y, false).FireAndForget("KWindowManager.OpenWindow");
    }
    /// Hides a shown T (keeping it), else shows it at (x, y).
    template <class T>
    Engine::Task<void> ToggleWindowAsync(float x, float y) {
        if (IsOpend<T>()) {
            CloseWindow(FindWindow<T>(), false);
            co_return;
        }
        co_await OpenWindowAsync<T>(x, y, false);
    }
    template <class T>
    void ToggleWindow(float x, float y) {
        ToggleWindowAsync<T>(x, y).FireAndForget("KWindowManager.ToggleWindow");
    }

    /// Hides `window` (it stays loaded), or with `destroy` forgets and destroys it. No window: nothing.
    void CloseWindow(KWindow_base* window, bool destroy = false);
    template <class T>
    void CloseWindow(bool destroy = true) {
        CloseWindow(FindWindow<T>(), destroy);
    }
    /// Close on every loaded window, in loading order.
    void CloseAllWindows();
    /// Destroys every loaded window and forgets them all.
    void DestroyAllWindows();
    /// Under PostCanvas when `canvasType` is 1, else under BaseCanvas.
    void MoveToCanvas(Engine::RectTransform* rectTM, int canvasType);

    /// Covers the screen over `duration` seconds, runs `fun_next`, waits half a second, uncovers it
    /// over `duration`. A duration of 0 or less runs `fun_next` at once, with no fade.
    virtual void FadeOutIn(float duration, std::function<void()> fun_next);

    /// Shows the message box (loading it on first use) with `text` and the buttons of `mbtype`.
    /// `fun_res` gets the button that closes this box, once; a box shown later replaces the
    /// question, and its answer goes to its own caller only.
    void ShowMessageBox(eMessageBoxType mbtype, std::string text,
                        std::function<void(eMessageBoxButton)> fun_res = nullptr);
    /// A box without buttons: it closes only from code.
    void ShowErrorMessage(std::string text, std::function<void(eMessageBoxButton)> fun_res = nullptr) {
        ShowMessageBox(eMessageBoxType::None, std::move(text), std::move(fun_res));
    }
    /// Hides the box and sends its per-object event "CloseWindow" with `btnType`.
    void CloseMessageBox(eMessageBoxButton btnType = eMessageBoxButton::OK);
    void SetMessageBox(KWindow_MessageBox* msgbox);
    KWindow_MessageBox* MessageBox() const;

    const std::vector<Engine::Ref<KWindow_base>>& Windows() const { return _windows; }

protected:
    void Awake() override;

private:
    void Show(KWindow_base& window, float x, float y, bool fullscreen);
    Engine::Task<void> ShowMessageBoxAsync(eMessageBoxType mbtype, std::string text,
                                           std::function<void(eMessageBoxButton)> fun_res);
    Engine::Routine coroutine_FadeOutIn(float duration, std::function<void()> fun_next);
    Engine::Routine FadeImage(bool fadeAway, float duration = 1.0f);
    void Tint(float alpha);
    template <class T>
    Engine::Routine coroutine_FindWindow(Engine::TaskCompletionSource<T*> completion) {
        while (true) {
            if (T* found = FindWindow<T>()) {
                completion.TrySetResult(found);
                co_return;
            }
            co_await Engine::NextFrame{};
        }
    }

    std::vector<Engine::Ref<KWindow_base>> _windows;
    Engine::Ref<KWindow_MessageBox> _messageBox;
    Engine::Task<KWindow_MessageBox*> _messageBoxLoading;
    /// The answer callback of the box on show, registered under its "CloseWindow".
    struct PendingAnswer {
        Engine::Ref<Engine::SceneObject> box;
        KEventCallback<eMessageBoxButton> callback;
    };
    std::optional<PendingAnswer> _pendingAnswer;
    void DropPendingAnswer();

    BOOST_DESCRIBE_CLASS(KWindowManager, (Engine::Behaviour), (_fade_image, BaseCanvas, PostCanvas), (), ())
};

}  // namespace Oskel

ENGINE_REFLECT_DECLARE(Oskel::KWindowManager);
