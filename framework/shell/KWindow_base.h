#pragma once

#include <cstdint>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "framework/shell/KListItem_base.h"
#include "framework/shell/KObject.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/reflect/ReflectDeclare.h"
#include "platform/routines/RoutineHandle.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/RectTransform.h"

namespace Engine {
class Button;
}

namespace Oskel {

/// Base of the managed windows: show and hide, a lock that disables every button of the window
/// while a request is under way (against double taps), button groups, and helpers for windows that
/// list rows. A window's creation hook runs KObject's, then caches its rectangle; a subclass that
/// overrides it calls this one.
class KWindow_base : public KObject, public Engine::IPointerDownHandler {
public:
    /// Stored with the window's layout; nothing reads it.
    bool BringToFront = true;
    /// Whether a pointer going down on this window reports it through OnFocusWindow.
    bool UsingFocusWindow = true;
    /// Called with the window a pointer went down on; one for all windows.
    static inline std::function<void(KWindow_base*)> OnFocusWindow;
    /// Folder prefix of the window layouts ("{GuiPath}{class name}.prefab"); the application root
    /// sets it at start.
    static inline std::string GuiPath;

    /// The lock record of one ButtonLock.
    struct OverlapInfo {
        float _wait_time = 0.0f;
        std::function<void()> _error_action;
        std::int64_t _coroutine_id = 0;
    };

    virtual void Open();
    /// Hidden through the window manager, when there is one.
    virtual void Close();
    /// Flips this window's active state; true when it is shown now.
    virtual bool ToggleOpenClose();
    /// Flips `go`'s active state; gives the state it had before.
    virtual bool ToggleOpenClose(Engine::SceneObject* go);
    /// The anchored position becomes (pos.x, pos.y).
    virtual void SetPosition(const Engine::Vector3& pos);
    virtual void RefreshData() {}
    virtual void FadeEnd() {}

    /// The window's rectangle, looked up at each read.
    Engine::RectTransform* UiRect() const;

    /// Disables the window's buttons for `wait_time` seconds of scaled game time; if no
    /// ButtonUnlock comes in that time, they come back by themselves and `error_action` reports the
    /// time-out. Gives the lock's id.
    virtual std::int64_t ButtonLock(float wait_time, std::function<void()> error_action = nullptr);
    std::int64_t ButtonLock(std::function<void()> error_action = nullptr) {
        return ButtonLock(10.0f, std::move(error_action));
    }
    /// Ends a lock early (re-enabling the buttons unless `enable_button` is false) and gives false;
    /// true when the lock had already run out or never existed.
    virtual bool ButtonUnlock(std::int64_t coroutine_id, bool enable_button = true);
    /// Every button in the window's active hierarchy not interactable, or interactable.
    void DisableButton();
    void EnableButton();

    /// Groups the buttons of the window's active hierarchy by the names of their parents.
    void SetGroupButton();
    /// Disables the group of the currently selected control (its parent's name). Nothing when
    /// nothing is selected, or when the selection belongs to no group of this window.
    void DisableGroupButton();
    void EnableGroupButton();

    void OnPointerDown(Engine::PointerEventData& eventData) override;

    // List helpers -------------------------------------------------------------------------------
    /// Destroys every child of `parentTM` at the end of the frame and detaches them now.
    static void ClearListItem(Engine::Transform* parentTM);
    /// A copy of `prefab` under `parentTM` (at the origin, then re-parented keeping its placement;
    /// with `resetTM` at local (0, 0, 0) and scale 1, rotation untouched); its T, or null.
    template <class T>
    static T* AddListItem(const Engine::SceneObject* prefab, Engine::Transform* parentTM,
                          bool resetTM = true) {
        if (!prefab) {
            return nullptr;
        }
        Engine::SceneObject* copy =
            Engine::Instantiate(*prefab, Engine::Vector3::zero, Engine::Quaternion::identity, nullptr);
        T* item = copy ? copy->GetComponent<T>() : nullptr;
        if (!item) {
            return nullptr;
        }
        item->transform()->SetParent(parentTM);
        if (resetTM) {
            item->transform()->SetLocalPosition(Engine::Vector3::zero);
            item->transform()->SetLocalScale(Engine::Vector3::one);
        }
        return item;
    }
    /// The T of each direct child of `parentTM`, first to last, children without one skipped. Lazy:
    /// the child count is read again at each step.
    template <class T>
    class ListItems {
    public:
        class iterator {
        public:
            using value_type = T*;
            using difference_type = std::ptrdiff_t;
            iterator() = default;
            iterator(Engine::Transform* parent, int index) : parent_(parent), index_(index) { Settle(); }
            T* operator*() const {
                return parent_->GetChild(index_)->sceneObject()->template GetComponent<T>();
            }
            iterator& operator++() {
                ++index_;
                Settle();
                return *this;
            }
            iterator operator++(int) {
                iterator before = *this;
                ++*this;
                return before;
            }
            bool operator==(const iterator& other) const {
                return AtEnd() == other.AtEnd() && (AtEnd() || index_ == other.index_);
            }

        private:
            bool AtEnd() const { return !parent_ || index_ >= parent_->childCount(); }
            void Settle() {
                while (!AtEnd() && !parent_->GetChild(index_)->sceneObject()->template GetComponent<T>()) {
                    ++index_;
                }
            }
            Engine::Transform* parent_ = nullptr;
            int index_ = 0;
        };
        explicit ListItems(Engine::Transform* parent) : parent_(parent) {}
        iterator begin() const { return iterator(parent_, 0); }
        iterator end() const { return iterator(); }

    private:
        Engine::Transform* parent_;
    };
    template <class T>
    static ListItems<T> GetListItems(Engine::Transform* parentTM) {
        return ListItems<T>(parentTM);
    }
    /// Destroys (at the end of the frame) the children, last to first, whose T satisfies `pred`.
    template <class T>
    static void RemoveListItem(Engine::Transform* parentTM, const std::function<bool(T*)>& pred) {
        if (!parentTM) {
            return;
        }
        for (int i = parentTM->childCount(); i-- > 0;) {
            Engine::SceneObject* child = parentTM->GetChild(i)->sceneObject();
            T* item = child->GetComponent<T>();
            if (item && pred(item)) {
                Engine::Object::Destroy(child);
            }
        }
    }

    const std::map<std::int64_t, Engine::RoutineHandle>& OverlapCoroutines() const {
        return _overlap_coroutine;
    }

protected:
    void Awake() override;

private:
    Engine::Routine coroutine_ButtonLock(OverlapInfo info);
    std::vector<Engine::Button*> Buttons() const;

    Engine::Ref<Engine::RectTransform> _uiRect;
    std::map<std::int64_t, Engine::RoutineHandle> _overlap_coroutine;
    std::map<std::string, std::vector<Engine::Ref<Engine::Button>>> _button_groups;
    std::optional<std::string> _disable_group_name;

    BOOST_DESCRIBE_CLASS(KWindow_base, (KObject), (BringToFront, UsingFocusWindow), (), ())
};

}  // namespace Oskel

ENGINE_REFLECT_DECLARE(Oskel::KWindow_base);
