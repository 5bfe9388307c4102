#pragma once

#include "platform/ui/PointerEventData.h"

namespace Engine {

// Interfaces a component implements to take UI events. The event system sends each event to the
// first object up the parent chain, from the object under the pointer, that has an enabled,
// running component implementing the interface; every such component on that object gets it.

class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};

class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& eventData) = 0;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};

class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    /// Sent to the object that took the press, wherever the pointer is released.
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};

class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    /// Only when press and release happened over the same handler.
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};

class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    /// At the press, on the object that may be dragged.
    virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;
};

class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};

class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    /// Every frame the pointer moves while dragging.
    virtual void OnDrag(PointerEventData& eventData) = 0;
};

class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& eventData) = 0;
};

class ISelectHandler {
public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect(BaseEventData& eventData) = 0;
};

class IDeselectHandler {
public:
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect(BaseEventData& eventData) = 0;
};

/// The selected control was pressed from the keyboard (Enter or Space).
class ISubmitHandler {
public:
    virtual ~ISubmitHandler() = default;
    virtual void OnSubmit(BaseEventData& eventData) = 0;
};

}  // namespace Engine
