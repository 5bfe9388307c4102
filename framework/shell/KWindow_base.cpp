/*
 * Lets a window show and hide itself, hold off its buttons and group them. A lock starts a routine
 * that disables the buttons, waits and restores them, with its handle kept under the lock's id;
 * ButtonUnlock uses that id to end the wait early. Group disabling works from the parent name of
 * the selected control and remembers it, so EnableGroupButton can restore the same group after the
 * selection has moved. Closing goes through the window manager, while opening sets the object
 * active directly.
 */
#include "framework/shell/KWindow_base.h"

#include "framework/shell/KWindowManager.h"
#include "framework/util/KUtil.h"
#include "platform/reflect/Reflect.h"
#include "platform/routines/WaitForSeconds.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"

ENGINE_REFLECT_DEFINE(Oskel::eMessageBoxType);
ENGINE_REFLECT_DEFINE(Oskel::eMessageBoxButton);
ENGINE_REFLECT_DEFINE(Oskel::KWindow_base);

namespace Oskel {

void KWindow_base::Awake() {
    KObject::Awake();
    _uiRect = UiRect();
}

void KWindow_base::Open() {
    sceneObject()->SetActive(true);
}

void KWindow_base::Close() {
    if (KWindowManager* manager = KWindowManager::Existing()) {
        manager->CloseWindow(this, false);
    }
}

bool KWindow_base::ToggleOpenClose() {
    // Gives the new state, where the overload below gives the old one: for an object that is
    // shown, this returns false and that returns true.
    const bool shown = !sceneObject()->activeSelf();
    sceneObject()->SetActive(shown);
    return shown;
}

bool KWindow_base::ToggleOpenClose(Engine::SceneObject* go) {
    const bool before = go->activeSelf();
    go->SetActive(!before);
    return before;
}

void KWindow_base::SetPosition(const Engine::Vector3& pos) {
    if (Engine::RectTransform* rect = UiRect()) {
        rect->SetAnchoredPosition(Engine::Vector2(pos.x, pos.y));
    }
}

Engine::RectTransform* KWindow_base::UiRect() const {
    // Null when the transform is not a RectTransform, in which case SetPosition does nothing.
    return dynamic_cast<Engine::RectTransform*>(transform());
}

std::int64_t KWindow_base::ButtonLock(float wait_time, std::function<void()> error_action) {
    const std::int64_t id = KUtil::CreateUniqueId();
    Engine::RoutineHandle handle =
        StartCoroutine(coroutine_ButtonLock(OverlapInfo{wait_time, std::move(error_action), id}));
    // A handle is kept only while its routine runs; one that had already ended could no longer
    // erase its entry, and ButtonUnlock would take it for a live lock.
    if (handle.IsRunning()) {
        _overlap_coroutine[id] = handle;
    }
    return id;
}

Engine::Routine KWindow_base::coroutine_ButtonLock(OverlapInfo info) {
    DisableButton();
    co_await Engine::WaitForSeconds{info._wait_time};
    EnableButton();
    if (info._error_action) {
        info._error_action();
    }
    _overlap_coroutine.erase(info._coroutine_id);
}

bool KWindow_base::ButtonUnlock(std::int64_t coroutine_id, bool enable_button) {
    const auto it = _overlap_coroutine.find(coroutine_id);
    if (it == _overlap_coroutine.end()) {
        return true;
    }
    // Stopping comes first: a wait left running would later re-enable the buttons and report a
    // time-out for a finished request.
    StopCoroutine(it->second);
    if (enable_button) {
        EnableButton();
    }
    _overlap_coroutine.erase(coroutine_id);
    return false;
}

std::vector<Engine::Button*> KWindow_base::Buttons() const {
    return sceneObject()->GetComponentsInChildren<Engine::Button>(false);
}

void KWindow_base::DisableButton() {
    for (Engine::Button* button : Buttons()) {
        button->interactable = false;
    }
}

void KWindow_base::EnableButton() {
    for (Engine::Button* button : Buttons()) {
        button->interactable = true;
    }
}

void KWindow_base::SetGroupButton() {
    // Grouping starts afresh, and only the direct parent's name counts: buttons under two parents
    // both named "Tabs" share one group.
    _button_groups.clear();
    for (Engine::Button* button : Buttons()) {
        if (Engine::SceneObject* parent = button->sceneObject()->parent()) {
            _button_groups[parent->name()].push_back(button);
        }
    }
}

void KWindow_base::DisableGroupButton() {
    Engine::EventSystem* events = Engine::EventSystem::current();
    Engine::SceneObject* selected = events ? events->currentSelectedGameObject() : nullptr;
    if (!selected || !selected->parent()) {
        return;
    }
    const std::string& group = selected->parent()->name();
    // An unknown name regroups once, which covers the first use and parents added since.
    if (!_button_groups.contains(group)) {
        SetGroupButton();
    }
    const auto it = _button_groups.find(group);
    if (it == _button_groups.end()) {
        // The selection is no button of this window: nothing to disable, nothing to remember.
        return;
    }
    for (const auto& button : it->second) {
        // A button may have been destroyed since the grouping, so each Ref is tested.
        if (button) {
            button->interactable = false;
        }
    }
    _disable_group_name = group;
}

void KWindow_base::EnableGroupButton() {
    if (_disable_group_name) {
        if (const auto it = _button_groups.find(*_disable_group_name); it != _button_groups.end()) {
            for (const auto& button : it->second) {
                if (button) {
                    button->interactable = true;
                }
            }
        }
    }
    // Cleared even when the group is gone, so a second call changes nothing.
    _disable_group_name.reset();
}

void KWindow_base::OnPointerDown(Engine::PointerEventData& /*eventData*/) {
    if (UsingFocusWindow && OnFocusWindow) {
        OnFocusWindow(this);
    }
}

void KWindow_base::ClearListItem(Engine::Transform* parentTM) {
    KUtil::DestroyAllChildren(parentTM, false);
}

}  // namespace Oskel
