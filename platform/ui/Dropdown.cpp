/*
 * Keeps the chosen index within the options and mirrors it in the caption, and builds the open
 * list afresh every time it is shown. Show puts a blocker and then the list under the outermost
 * canvas; an item's click goes through SetValue and then Hide, a click on the blocker straight to
 * Hide. list_ and blocker_ are the only record of an open list, and isShowing reads list_ alone.
 */
#include "platform/ui/Dropdown.h"

#include <algorithm>

#include "platform/reflect/Reflect.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/RectTransform.h"

ENGINE_REFLECT_DEFINE(Engine::DropdownOption);
ENGINE_REFLECT_DEFINE(Engine::Dropdown);

namespace Engine {

namespace {

// The full-canvas layer behind an open list: a click on it closes the list.
class DropdownBlocker : public Behaviour, public IPointerClickHandler {
public:
    Ref<Dropdown> owner;
    void OnPointerClick(PointerEventData&) override {
        if (Dropdown* dropdown = owner.get()) {
            dropdown->Hide();
        }
    }
};

// Climbs to the top without stopping at the first hit, so with nested canvases the outermost one
// wins. Null when there is no canvas above.
Canvas* RootCanvasOf(const SceneObject& object) {
    Canvas* root = nullptr;
    for (const SceneObject* node = &object; node; node = node->parent()) {
        if (Canvas* canvas = node->GetComponent<Canvas>()) {
            root = canvas;
        }
    }
    return root;
}

// Anchors on the parent's opposite corners with a zero size delta make the rectangle equal the
// parent's and follow its size. The object must have a RectTransform.
RectTransform* Stretch(SceneObject& object) {
    auto* rect = dynamic_cast<RectTransform*>(object.transform());
    rect->SetAnchorMin(Vector2::zero);
    rect->SetAnchorMax(Vector2::one);
    rect->SetSizeDelta(Vector2::zero);
    rect->SetAnchoredPosition(Vector2::zero);
    return rect;
}

}  // namespace

void Dropdown::Set(int value, bool notify) {
    const int count = static_cast<int>(options.size());
    // With three options, 7 becomes 2 and -1 becomes 0. The empty case is split off because
    // std::clamp needs its upper bound not to lie below the lower one.
    const int clamped = count == 0 ? 0 : std::clamp(value, 0, count - 1);
    const bool changed = clamped != value_;
    value_ = clamped;
    // Before the listeners run, so they find both the new value and the new caption in place.
    RefreshShownValue();
    if (changed && notify) {
        onValueChanged.Invoke(value_);
    }
}

void Dropdown::SetValue(int value) {
    Set(value, true);
}

void Dropdown::SetValueWithoutNotify(int value) {
    Set(value, false);
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const std::string& text : texts) {
        options.push_back(DropdownOption{text, nullptr});
    }
    // Options added to an empty dropdown give index 0 a text, so the caption can change although
    // value_ does not.
    RefreshShownValue();
}

// The index drops to 0 without onValueChanged being invoked, whatever it was before.
void Dropdown::ClearOptions() {
    options.clear();
    value_ = 0;
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    // options is public and may have been shortened without value_ following; the caption is then
    // blanked instead of read out of range.
    const bool has = value_ >= 0 && value_ < static_cast<int>(options.size());
    if (Text* caption = captionText.get()) {
        caption->text = has ? options[static_cast<std::size_t>(value_)].text : std::string();
    }
    if (Image* picture = captionImage.get()) {
        picture->sprite = has ? options[static_cast<std::size_t>(value_)].image : Ref<Sprite>();
        // Switched off when there is no sprite, because an Image with none assigned draws a plain
        // coloured quad.
        picture->SetEnabled(has && picture->sprite.get() != nullptr);
    }
}

void Dropdown::OnControlEnable() {
    RefreshShownValue();
}

void Dropdown::OnControlDisable() {
    // The list hangs under the root canvas, not under this object, so it has to be closed
    // explicitly.
    Hide();
}

void Dropdown::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != 0 || !IsActive() || !IsInteractable()) {
        return;
    }
    if (isShowing()) {
        Hide();
    } else {
        Show();
    }
}

void Dropdown::Show() {
    if (isShowing() || !IsActive() || !IsInteractable()) {
        return;
    }
    auto* self = dynamic_cast<RectTransform*>(transform());
    Canvas* canvas = RootCanvasOf(*sceneObject());
    RectTransform* canvasRect = canvas ? canvas->rectTransform() : nullptr;
    if (!self || !canvasRect) {
        return;
    }
    // Brings the layout up to date before the corners and the canvas rectangle are read.
    canvas->UpdateLayout();

    // Hits are taken topmost first, so the list has to be drawn over this layer for its items to
    // be clickable.
    SceneObject* blocker = CreateUIObject("Blocker", canvasRect);
    Stretch(*blocker);
    blocker->AddComponent<Image>()->color = Color::clear;
    blocker->AddComponent<DropdownBlocker>()->owner = this;
    blocker_ = blocker;

    // The list hangs below the dropdown, as wide as it, in the canvas's space.
    const std::array<Vector3, 4> corners = self->GetWorldCorners();
    const Vector3 bottomLeft = canvasRect->InverseTransformPoint(corners[0]);
    const Vector3 bottomRight = canvasRect->InverseTransformPoint(corners[3]);
    const Rect area = canvasRect->rect();
    SceneObject* list = CreateUIObject("Dropdown List", canvasRect);
    auto* listRect = dynamic_cast<RectTransform*>(list->transform());
    listRect->SetAnchorMin(Vector2::zero);
    listRect->SetAnchorMax(Vector2::zero);
    listRect->SetPivot(Vector2{0.0f, 1.0f});
    const float height = itemHeight * static_cast<float>(options.size());
    listRect->SetSizeDelta(Vector2{bottomRight.x - bottomLeft.x, height});
    // Anchored at the canvas's lower-left corner, so that corner's own coordinates are subtracted.
    // With an area starting at (-400, -300), a bottom-left of (-100, 50) gives (300, 350).
    listRect->SetAnchoredPosition(Vector2{bottomLeft.x - area.x, bottomLeft.y - area.y});
    list->AddComponent<Image>()->color = listColor;
    list_ = list;

    Ref<Dropdown> owner(this);
    for (std::size_t i = 0; i < options.size(); ++i) {
        SceneObject* item = CreateUIObject("Item " + std::to_string(i) + ": " + options[i].text, listRect);
        auto* itemRect = dynamic_cast<RectTransform*>(item->transform());
        itemRect->SetAnchorMin(Vector2{0.0f, 1.0f});
        itemRect->SetAnchorMax(Vector2{1.0f, 1.0f});
        itemRect->SetPivot(Vector2{0.5f, 1.0f});
        itemRect->SetSizeDelta(Vector2{0.0f, itemHeight});
        // Offsets run down from the list's top edge: 0, -30, -60 for items 30 high.
        itemRect->SetAnchoredPosition(Vector2{0.0f, -itemHeight * static_cast<float>(i)});
        auto* background = item->AddComponent<Image>();
        background->color = static_cast<int>(i) == value_ ? Color(0.85f, 0.85f, 0.85f, 1.0f) : listColor;
        auto* button = item->AddComponent<Button>();
        button->targetGraphic = background;
        const int index = static_cast<int>(i);
        // The listener holds a Ref and a copied index, not `this`, so it does nothing once the
        // dropdown is gone. Picking the current option closes the list without a notification.
        button->onClick.AddListener([owner, index] {
            if (Dropdown* dropdown = owner.get()) {
                dropdown->SetValue(index);
                dropdown->Hide();
            }
        });
        SceneObject* label = CreateUIObject("Item Label", itemRect);
        Stretch(*label);
        auto* text = label->AddComponent<Text>();
        text->text = options[i].text;
        text->color = itemTextColor;
        text->fontSize = itemFontSize;
        text->alignment = TextAnchor::MiddleLeft;
        text->raycastTarget = false;
    }
}

void Dropdown::Hide() {
    // Deferred: the list may be hiding from inside one of its own click handlers. Deactivated now
    // so it neither draws nor takes hits any more.
    for (Ref<SceneObject>* part : {&list_, &blocker_}) {
        if (SceneObject* object = part->get()) {
            object->SetActive(false);
            Object::Destroy(object);
        }
        // Reset at once, so isShowing is false and Show can build a new list before the old
        // objects are destroyed.
        part->reset();
    }
}

}  // namespace Engine
