/*
 * Turns the mouse position, button 0 and a few keys into handler calls on scene objects, and keeps
 * the selection that pointer and keys share. Process drives a frame in a fixed order: ray cast,
 * hover, press, drag, release, keys, focus ring. The press state lives in pointer_ across frames:
 * ProcessPress chooses the press, click and drag targets, ProcessDrag may withdraw the click, and
 * ProcessRelease uses the targets and clears them. Handlers can destroy objects, so targets are
 * held in Ref and read again between calls.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/log/LogConsole.h"
#include "platform/reflect/Reflect.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/ExecuteEvents.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UISystem.h"

ENGINE_REFLECT_DEFINE(Engine::EventSystem);

namespace Engine {

namespace {

// Longest gap between two presses on the same object that still raises clickCount. It runs from
// press to press, and a gap of exactly this length starts again at 1.
constexpr double kMultiClickSeconds = 0.5;

/// The centre of a control's rectangle on the screen; false for a control without one.
bool CentreOf(const Selectable& selectable, Vector2& centre) {
    const auto* rect = dynamic_cast<const RectTransform*>(selectable.transform());
    if (!rect) {
        return false;
    }
    // Corners 0 and 2 are opposite, so their midpoint is the centre even for a rotated control:
    // (10, 20) and (110, 60) give (60, 40). The result is used unchanged as a screen point for
    // RaycastAll.
    const auto corners = rect->GetWorldCorners();
    centre = {(corners[0].x + corners[2].x) / 2.0f, (corners[0].y + corners[2].y) / 2.0f};
    return true;
}

// The object itself first, then its parents up to the root; empty for null. HandleEnterExit relies
// on this inside-out order to stop at the first shared ancestor.
std::vector<SceneObject*> Chain(SceneObject* object) {
    std::vector<SceneObject*> chain;
    for (; object; object = object->parent()) {
        chain.push_back(object);
    }
    return chain;
}

}  // namespace

EventSystem* EventSystem::current() {
    UISystem* system = UISystem::Current();
    return system ? system->currentEventSystem() : nullptr;
}

void EventSystem::OnEnable() {
    if (UISystem* system = UISystem::Current()) {
        system->Add(*this);
    }
}

void EventSystem::OnDisable() {
    if (UISystem* system = UISystem::Current()) {
        system->Remove(*this);
    }
}

void EventSystem::SetSelectedGameObject(SceneObject* selected) {
    if (selecting_) {
        LogConsole::Error("EventSystem: the selection cannot change while a selection change is being sent");
        return;
    }
    // Selecting the same object again sends no events. A selection whose object was destroyed
    // reads as null here, so clearing it also ends at this point.
    if (selected_.get() == selected) {
        return;
    }
    selecting_ = true;
    BaseEventData data;
    // The old object is told while selected_ still holds it and the new one after the change, so a
    // handler that asks for the current selection finds its own object in both cases.
    SceneObject* old = selected_.get();
    ExecuteEvents::Execute<IDeselectHandler>(old,
                                             [&](IDeselectHandler& handler) { handler.OnDeselect(data); });
    selected_ = selected;
    if (SceneObject* now = selected_.get()) {
        ExecuteEvents::Execute<ISelectHandler>(now, [&](ISelectHandler& handler) { handler.OnSelect(data); });
    }
    selecting_ = false;
}

std::vector<RaycastResult> EventSystem::RaycastAll(const Vector2& screenPoint) const {
    std::vector<RaycastResult> hits;
    int depth = 0;
    // Shared by all calls on this thread to reuse its storage, so nothing inside the loop may call
    // RaycastAll again: that would refill the list while it is being walked.
    static thread_local std::vector<Canvas*> roots;
    Canvas::RootCanvasesInDrawOrder(roots);
    for (Canvas* canvas : roots) {
        for (Graphic* graphic : canvas->graphicsInDrawOrder()) {
            // Counts skipped graphics too, so depth is the position in the overall draw order,
            // starting at 1. If the second of three graphics takes no hits, the result holds
            // depths 3 and 1.
            ++depth;
            if (!graphic->raycastTarget || !graphic->Raycast(screenPoint)) {
                continue;
            }
            SceneObject* object = graphic->sceneObject();
            // Tested after the hit itself, so the group lookup is made just for graphics under the
            // point.
            if (!CanvasGroup::Of(*object).blocksRaycasts) {
                continue;
            }
            hits.push_back(RaycastResult{object, graphic, canvas, depth, canvas->sortingOrder, screenPoint});
        }
    }
    // Collected in draw order, bottom first; callers take the front element as the topmost hit.
    std::reverse(hits.begin(), hits.end());
    return hits;
}

// Casts afresh at the present mouse position instead of reading pointer_, so the answer does not
// depend on Process having run this frame.
bool EventSystem::IsPointerOverGameObject() const {
    const Vector3 position = Input::mousePosition();
    return !RaycastAll({position.x, position.y}).empty();
}

void EventSystem::Process() {
    const Vector3 mouse = Input::mousePosition();
    const Vector2 position{mouse.x, mouse.y};
    // The first frame has no earlier position to compare with, so it reports no movement instead
    // of a jump from the origin.
    pointer_.delta = hasLastPosition_ ? position - lastPosition_ : Vector2::zero;
    pointer_.position = position;
    lastPosition_ = position;
    hasLastPosition_ = true;
    pointer_.button = 0;

    const std::vector<RaycastResult> hits = RaycastAll(position);
    pointer_.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
    // Held as a Ref because enter, press and drag handlers may destroy the object before the
    // release step; over.get() then gives null.
    Ref<SceneObject> over(pointer_.pointerCurrentRaycast.gameObject);

    // Enter first: a finger that lands on a control reaches it before it presses it.
    HandleEnterExit(over.get());
    // Press, drag and release are separate tests in this order, so a tap that goes down and up
    // within one frame still gets its press before its release and can click.
    if (Input::GetMouseButtonDown(0)) {
        ProcessPress(over.get());
    }
    // The release frame is included so that its last movement reaches the drag handler before
    // ProcessRelease ends the drag.
    if (Input::GetMouseButton(0) || Input::GetMouseButtonUp(0)) {
        ProcessDrag();
    }
    if (Input::GetMouseButtonUp(0)) {
        ProcessRelease(over.get());
    }
    if (keyboardNavigation) {
        ProcessKeys();
    }
    // Runs after both pointer and keys, since either may have changed the selection, and also with
    // keyboardNavigation off.
    UpdateFocusRing();
}

bool EventSystem::IsNavigable(const Selectable& selectable) const {
    Vector2 centre;
    if (!selectable.IsActive() || !selectable.IsInteractable() || !CentreOf(selectable, centre)) {
        return false;
    }
    // Reached as a press there would be: the topmost hit leads up to the control.
    const std::vector<RaycastResult> hits = RaycastAll(centre);
    // A hit on a child, such as a label, climbs to the control that owns it. With no hit at the
    // centre the control is out of reach for the keys too.
    return !hits.empty() && ExecuteEvents::GetEventHandler<ISelectHandler>(hits.front().gameObject) ==
                                selectable.sceneObject();
}

std::vector<Selectable*> EventSystem::NavigableSelectables() const {
    struct Placed {
        Selectable* selectable;
        Vector2 centre;
    };
    std::vector<Placed> placed;
    if (UISystem* system = UISystem::Current()) {
        // IsNavigable makes a full ray cast for each active, interactable control, so callers
        // gather this list once per move and pass it on to SelectedIn.
        for (Selectable* selectable : system->selectables()) {
            Vector2 centre;
            if (selectable && IsNavigable(*selectable) && CentreOf(*selectable, centre)) {
                placed.push_back({selectable, centre});
            }
        }
    }
    // Reading order: rows from the top (centres within a few pixels share a row), then left to
    // right. Rounded keys keep the order strict and the same every frame.
    const auto row = [](const Placed& p) { return std::lround(-p.centre.y / 4.0f); };
    // Screen y grows upwards, hence the negated key: centres at y 400 and 401 both round to row
    // -100, while 300 gives -75 and comes later. Rows have hard edges, so 402 rounds to -101 and
    // is a row of its own. Equal rows and x keep the order of the system's list.
    std::stable_sort(placed.begin(), placed.end(), [&](const Placed& a, const Placed& b) {
        if (row(a) != row(b)) {
            return row(a) < row(b);
        }
        return a.centre.x < b.centre.x;
    });
    std::vector<Selectable*> ordered;
    ordered.reserve(placed.size());
    for (const Placed& p : placed) {
        ordered.push_back(p.selectable);
    }
    return ordered;
}

void EventSystem::FocusOn(Selectable* target) {
    if (!target) {
        return;
    }
    // Set even when the target is already selected, so the ring returns after a pointer press had
    // hidden it. A null target leaves both selection and ring state as they were.
    keyboardFocus_ = true;
    if (selected_.get() != target->sceneObject()) {
        SetSelectedGameObject(target->sceneObject());
    }
}

std::size_t EventSystem::SelectedIn(const std::vector<Selectable*>& order) const {
    const SceneObject* now = selected_.get();
    const auto at = std::find_if(order.begin(), order.end(),
                                 [&](const Selectable* s) { return s->sceneObject() == now; });
    // Nothing selected matches no entry and also gives order.size(), so callers must test for that
    // before indexing.
    return static_cast<std::size_t>(at - order.begin());
}

void EventSystem::MoveFocus(bool backwards) {
    const std::vector<Selectable*> order = NavigableSelectables();
    if (order.empty()) {
        return;
    }
    const std::size_t index = SelectedIn(order);
    if (index == order.size()) {
        FocusOn(backwards ? order.back() : order.front());
        return;
    }
    const std::size_t count = order.size();
    // The index is unsigned, so stepping back adds count - 1 instead of subtracting 1: with four
    // controls, index 0 goes to (0 + 3) % 4 = 3. A lone control maps to itself.
    FocusOn(order[backwards ? (index + count - 1) % count : (index + 1) % count]);
}

void EventSystem::MoveFocus(MoveDirection direction) {
    const std::vector<Selectable*> order = NavigableSelectables();
    if (order.empty()) {
        return;
    }
    const std::size_t index = SelectedIn(order);
    Vector2 from;
    // With no navigable selection there is no point to measure from, so the first control in
    // reading order is taken whatever the direction.
    if (index == order.size() || !CentreOf(*order[index], from)) {
        FocusOn(order.front());
        return;
    }
    Vector2 axis;
    switch (direction) {
        case MoveDirection::Left:
            axis = {-1.0f, 0.0f};
            break;
        case MoveDirection::Right:
            axis = {1.0f, 0.0f};
            break;
        case MoveDirection::Up:
            axis = {0.0f, 1.0f};
            break;
        case MoveDirection::Down:
            axis = {0.0f, -1.0f};
            break;
    }
    // The nearest control ahead, a step aside counting twice a step ahead, so the one in line
    // wins over a closer one off to the side.
    Selectable* best = nullptr;
    float bestScore = std::numeric_limits<float>::infinity();
    for (Selectable* candidate : order) {
        Vector2 to;
        if (candidate == order[index] || !CentreOf(*candidate, to)) {
            continue;
        }
        const Vector2 step = to - from;
        // The dot product with the unit axis gives the distance ahead; the cross product below
        // gives the distance to the side. Less than one pixel ahead counts as level or behind.
        const float ahead = step.x * axis.x + step.y * axis.y;
        if (ahead < 1.0f) {
            continue;
        }
        const float aside = std::fabs(step.x * axis.y - step.y * axis.x);
        if (aside >= ahead) {
            continue;  // more beside than ahead: another direction's
        }
        // A control 100 ahead and in line scores 100; one 60 ahead and 30 aside scores 120 and
        // loses. On equal scores the earlier one in reading order stays.
        const float score = ahead + 2.0f * aside;
        if (score < bestScore) {
            bestScore = score;
            best = candidate;
        }
    }
    // Still null when nothing lies in that direction; FocusOn then does nothing, so arrows do not
    // wrap as Tab does.
    FocusOn(best);
}

bool EventSystem::SubmittedThisFrame() const {
    // Compares frame numbers instead of keeping a flag, so nothing has to be reset when the next
    // frame starts.
    return submitFrame_ == Time::frameCount();
}

// Carries out at most one action a frame. Tab is tested before TakesNavigationKeys so that a
// control which keeps the other keys can still be left.
void EventSystem::ProcessKeys() {
    if (Input::GetKeyDown(KeyCode::Tab)) {
        MoveFocus(Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift));
        return;
    }
    SceneObject* selected = selected_.get();
    const auto* control = selected ? selected->GetComponent<Selectable>() : nullptr;
    if (control && control->TakesNavigationKeys()) {
        return;
    }
    static constexpr std::pair<KeyCode, MoveDirection> kArrows[] = {
        {KeyCode::LeftArrow, MoveDirection::Left},
        {KeyCode::RightArrow, MoveDirection::Right},
        {KeyCode::UpArrow, MoveDirection::Up},
        {KeyCode::DownArrow, MoveDirection::Down}};
    for (const auto& [key, direction] : kArrows) {
        if (Input::GetKeyDown(key)) {
            MoveFocus(direction);
            return;
        }
    }
    // IsNavigable comes last because it casts a ray; this way it runs just on the frame the key
    // goes down.
    if ((Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::Space)) && control &&
        IsNavigable(*control)) {
        // Recorded before the handlers run, so SubmittedThisFrame is already true inside OnSubmit.
        submitFrame_ = Time::frameCount();
        BaseEventData data;
        ExecuteEvents::Execute<ISubmitHandler>(selected,
                                               [&](ISubmitHandler& handler) { handler.OnSubmit(data); });
    }
}

void EventSystem::UpdateFocusRing() {
    SceneObject* selected = selected_.get();
    const auto* control = selected ? selected->GetComponent<Selectable>() : nullptr;
    const auto* rect = selected ? dynamic_cast<const RectTransform*>(selected->transform()) : nullptr;
    // Checked again each frame, so the ring follows a moving control and disappears while
    // something covers it. keyboardFocus_ stays set meanwhile, and the ring returns once the
    // control is reachable again.
    if (keyboardFocus_ && control && rect && IsNavigable(*control)) {
        focusRing_.Show(*sceneObject(), *rect);
    } else {
        focusRing_.Hide();
    }
}

void EventSystem::ProcessPress(SceneObject* over) {
    Ref<SceneObject> target(over);
    pointer_.eligibleForClick = true;
    pointer_.delta = Vector2::zero;
    pointer_.dragging = false;
    pointer_.used = false;
    pointer_.pressPosition = pointer_.position;
    // Restored for each press before OnInitializePotentialDrag is sent, so a handler can switch
    // the threshold off for that one press.
    pointer_.useDragThreshold = true;
    pointer_.pointerPressRaycast = pointer_.pointerCurrentRaycast;

    // The pointer took over from the keys: no ring until they move the selection again.
    keyboardFocus_ = false;
    // Pressing anything but the selected object (or nothing) drops the selection; a selectable
    // that takes the press selects itself.
    if (ExecuteEvents::GetEventHandler<ISelectHandler>(target.get()) != selected_.get()) {
        SetSelectedGameObject(nullptr);
    }
    SceneObject* pressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
        target.get(), [&](IPointerDownHandler& handler) { handler.OnPointerDown(pointer_); });
    SceneObject* click = ExecuteEvents::GetEventHandler<IPointerClickHandler>(target.get());
    // When nothing takes the pointer-down, the click handler stands in as the pressed object,
    // which lets repeated presses on it be counted.
    if (!pressed) {
        pressed = click;
    }
    const double now = Time::unscaledTime();
    // Presses on one object at 10.0, 10.3 and 10.9 seconds count 1, 2 and 1: each gap is measured
    // from the press before it.
    if (pressed && pressed == lastPress_.get() && now - pointer_.clickTime < kMultiClickSeconds) {
        ++pointer_.clickCount;
    } else {
        pointer_.clickCount = 1;
    }
    pointer_.clickTime = now;
    lastPress_ = pressed;
    pointer_.pointerPress = pressed;
    pointer_.rawPointerPress = target.get();
    pointer_.pointerClick = click;
    // Chosen once at the press and kept until release, so a drag goes on when the pointer leaves
    // the object. It may be a parent of the pressed object.
    pointer_.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(target.get());
    if (SceneObject* drag = pointer_.pointerDrag.get()) {
        ExecuteEvents::Execute<IInitializePotentialDragHandler>(
            drag,
            [&](IInitializePotentialDragHandler& handler) { handler.OnInitializePotentialDrag(pointer_); });
    }
}

void EventSystem::ProcessDrag() {
    SceneObject* drag = pointer_.pointerDrag.get();
    if (!drag) {
        return;
    }
    if (!pointer_.dragging) {
        const Vector2 moved = pointer_.position - pointer_.pressPosition;
        const float threshold =
            pointer_.useDragThreshold ? static_cast<float>(std::max(pixelDragThreshold, 0)) : 0.0f;
        // Compares squared distances from the press point: with a threshold of 10, a move of (6,
        // 8) starts the drag and (6, 7) does not. A threshold of zero still needs some movement.
        if (moved.sqrMagnitude() < threshold * threshold ||
            (threshold == 0.0f && moved.sqrMagnitude() == 0.0f)) {
            return;
        }
        ExecuteEvents::Execute<IBeginDragHandler>(
            drag, [&](IBeginDragHandler& handler) { handler.OnBeginDrag(pointer_); });
        pointer_.dragging = true;
        if (pointer_.pointerPress.get() != drag) {
            // Dragging something other than what took the press releases that press, unclicked.
            ExecuteEvents::Execute<IPointerUpHandler>(
                pointer_.pointerPress.get(),
                [&](IPointerUpHandler& handler) { handler.OnPointerUp(pointer_); });
            pointer_.eligibleForClick = false;
            // With the press cleared here, ProcessRelease finds no target and sends no second
            // pointer-up.
            pointer_.pointerPress = nullptr;
            pointer_.rawPointerPress = nullptr;
        }
    }
    if (pointer_.dragging && pointer_.delta.sqrMagnitude() > 0.0f) {
        // Read again because OnBeginDrag or OnPointerUp may have destroyed the object. The frame
        // that begins a drag also sends its first OnDrag.
        if (SceneObject* still = pointer_.pointerDrag.get()) {
            ExecuteEvents::Execute<IDragHandler>(still,
                                                 [&](IDragHandler& handler) { handler.OnDrag(pointer_); });
        }
    }
}

void EventSystem::ProcessRelease(SceneObject* over) {
    Ref<SceneObject> target(over);
    ExecuteEvents::Execute<IPointerUpHandler>(
        pointer_.pointerPress.get(), [&](IPointerUpHandler& handler) { handler.OnPointerUp(pointer_); });
    SceneObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(target.get());
    // Fetched after pointer-up, whose handlers may have destroyed the object. The null test
    // matters: without it, a press and release that both missed a click handler would compare
    // equal.
    SceneObject* click = pointer_.pointerClick.get();
    if (click && click == clickHandler && pointer_.eligibleForClick) {
        ExecuteEvents::Execute<IPointerClickHandler>(
            click, [&](IPointerClickHandler& handler) { handler.OnPointerClick(pointer_); });
    }
    if (SceneObject* drag = pointer_.pointerDrag.get(); drag && pointer_.dragging) {
        ExecuteEvents::Execute<IEndDragHandler>(
            drag, [&](IEndDragHandler& handler) { handler.OnEndDrag(pointer_); });
    }
    // Cleared after all three events, so handlers still see the full press state. lastPress_,
    // clickTime and clickCount are kept for counting the next press.
    pointer_.eligibleForClick = false;
    pointer_.pointerPress = nullptr;
    pointer_.rawPointerPress = nullptr;
    pointer_.pointerClick = nullptr;
    pointer_.pointerDrag = nullptr;
    pointer_.dragging = false;
}

// Compares the old and new parent chains. Moving from child A to child B of one panel sends exit
// to A and enter to B; the panel, being in both chains, gets neither.
void EventSystem::HandleEnterExit(SceneObject* over) {
    // The test of over is needed because a destroyed hovered object also reads as null: without
    // it, moving to empty space would return here and its surviving parents would miss their exit.
    if (!hovered_.empty() && hovered_.front().get() == over && over) {
        return;
    }
    std::vector<Ref<SceneObject>> next;
    for (SceneObject* object : Chain(over)) {
        next.emplace_back(object);
    }
    const auto inNext = [&](const SceneObject* object) {
        return std::any_of(next.begin(), next.end(),
                           [&](const Ref<SceneObject>& ref) { return ref.get() == object; });
    };
    // Exits from the old hit up to (not including) the common ancestor.
    for (const Ref<SceneObject>& ref : hovered_) {
        SceneObject* object = ref.get();
        if (!object) {
            continue;
        }
        if (inNext(object)) {
            break;
        }
        ExecuteEvents::Execute<IPointerExitHandler>(
            object, [&](IPointerExitHandler& handler) { handler.OnPointerExit(pointer_); });
    }
    std::vector<Ref<SceneObject>> previous = std::move(hovered_);
    hovered_.clear();
    const auto wasHovered = [&](const SceneObject* object) {
        return std::any_of(previous.begin(), previous.end(),
                           [&](const Ref<SceneObject>& ref) { return ref.get() == object; });
    };
    pointer_.pointerEnter = over;
    // Stored before the enter handlers run, so pointer_ and hovered_ already describe the new
    // state. Parents above the first object hovered before are taken as hovered too, hence the
    // break below.
    hovered_ = next;
    for (const Ref<SceneObject>& ref : next) {
        SceneObject* object = ref.get();
        if (!object) {
            continue;
        }
        if (wasHovered(object)) {
            break;
        }
        ExecuteEvents::Execute<IPointerEnterHandler>(
            object, [&](IPointerEnterHandler& handler) { handler.OnPointerEnter(pointer_); });
    }
}

}  // namespace Engine
