#pragma once

#include <cstdint>
#include <vector>

#include <boost/describe/class.hpp>

#include "platform/math/Vector2.h"
#include "platform/reflect/ReflectDeclare.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/FocusRing.h"
#include "platform/ui/PointerEventData.h"

namespace Engine {

class SceneObject;
class Selectable;

/// A direction the arrow keys move the focus in.
enum class MoveDirection { Left, Right, Up, Down };

/// Turns pointer input into UI events and keeps the UI's current selection. Put one on an object
/// of the scene; the most recently enabled one is `current()` and is the one that runs.
///
/// Each frame, in the Input phase (see UISystem: after the input state, before any Update), it
/// ray casts at the pointer (Input::mousePosition; the first finger drives it through the engine's
/// touch-to-mouse simulation) and, for button 0:
/// - press: a press on something that is not the selected object clears the selection; pointer-down
///   goes to the first IPointerDownHandler up the chain from the topmost hit (a Selectable there
///   selects itself); the click candidate is the first IPointerClickHandler up the chain;
/// - release: pointer-up to the object that took the press; a click when the release is over the
///   same click handler as the press (so press on one button and release on another clicks
///   nothing); end of drag;
/// - hover: pointer-exit and -enter as the topmost hit changes, to every object between the old or
///   new hit and their common ancestor;
/// - drag: begin-drag once the pointer moved `pixelDragThreshold` pixels from the press, then drag
///   on every move, to the first IDragHandler up the chain from the pressed hit.
/// Hits respect inactive objects, disabled graphics, `raycastTarget` and canvas groups'
/// `blocksRaycasts`; non-interactable selectables still take the hit but ignore it.
///
/// Then, with `keyboardNavigation`, the keys (after the pointer, in the same phase):
/// - Tab / Shift+Tab select the next / previous navigable control in reading order (top row first,
///   left to right), wrapping round; from no navigable selection they start at the first / last;
/// - the arrow keys select the nearest navigable control in their direction (from no navigable
///   selection: the first);
/// - Enter or Space submits the selected control when it is navigable (ISubmitHandler: a button
///   presses).
/// Navigable: a running, interactable selectable that a press at its centre would reach, so what a
/// window drawn above covers (its dimmed backdrop) is out of reach and the keys stay in the topmost
/// window. A control that takes those keys itself (a focused text field) keeps the arrows, Space
/// and Enter; Tab still moves on. While the selection came from the keyboard a focus ring frames
/// it; a pointer press hides the ring until the keys move the selection again.
class EventSystem : public Behaviour {
public:
    int pixelDragThreshold = 10;
    bool keyboardNavigation = true;

    /// The running event system, or null when there is none.
    static EventSystem* current();

    SceneObject* currentSelectedGameObject() const { return selected_.get(); }
    /// Deselects the old object (IDeselectHandler) and selects `selected` (ISelectHandler); null
    /// clears the selection. Refused (with an error) while a selection change is being sent.
    void SetSelectedGameObject(SceneObject* selected);
    bool alreadySelecting() const { return selecting_; }

    /// Every graphic hit at the screen point (pixels, origin bottom-left), topmost first.
    std::vector<RaycastResult> RaycastAll(const Vector2& screenPoint) const;
    /// True when the pointer is over a UI graphic that takes hits.
    bool IsPointerOverGameObject() const;

    /// The pointer's state as of this frame's processing.
    const PointerEventData& pointer() const { return pointer_; }

    /// The navigable controls now, in reading order (see above).
    std::vector<Selectable*> NavigableSelectables() const;
    /// `selectable` is navigable now: running, interactable and not covered at its centre.
    bool IsNavigable(const Selectable& selectable) const;
    /// Selects the next (or with `backwards` the previous) navigable control, as Tab does.
    void MoveFocus(bool backwards);
    /// Selects the nearest navigable control in `direction`, as an arrow key does.
    void MoveFocus(MoveDirection direction);
    /// A key submitted the selected control in this frame: game keys bound to the same key leave
    /// that press alone.
    bool SubmittedThisFrame() const;
    /// The focus ring (its object is null until the keyboard first moved the selection).
    const FocusRing& focusRing() const { return focusRing_; }

private:
    friend class UISystem;
    void OnEnable() override;
    void OnDisable() override;
    void Process();
    void ProcessPress(SceneObject* over);
    void ProcessRelease(SceneObject* over);
    void ProcessDrag();
    void HandleEnterExit(SceneObject* over);
    void ProcessKeys();
    /// Selects `target` as the keyboard's choice: the ring shows on it.
    void FocusOn(Selectable* target);
    void UpdateFocusRing();
    /// Where the selection is in `order`; order.size() when it is not there.
    std::size_t SelectedIn(const std::vector<Selectable*>& order) const;

    PointerEventData pointer_;
    bool hasLastPosition_ = false;
    Vector2 lastPosition_;
    Ref<SceneObject> selected_;
    bool selecting_ = false;
    std::vector<Ref<SceneObject>> hovered_;
    Ref<SceneObject> lastPress_;
    /// The selection was last moved by the keys (so the ring shows).
    bool keyboardFocus_ = false;
    std::int64_t submitFrame_ = -1;
    FocusRing focusRing_;

    BOOST_DESCRIBE_CLASS(EventSystem, (Behaviour), (pixelDragThreshold, keyboardNavigation), (), ())
};

}  // namespace Engine

ENGINE_REFLECT_DECLARE(Engine::EventSystem);
