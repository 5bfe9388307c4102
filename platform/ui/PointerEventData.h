#pragma once

#include "platform/math/Vector2.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace Engine {

class Canvas;
class Graphic;
class SceneObject;

/// One hit of a UI ray cast. Pointers are valid until objects change (the next frame's events).
struct RaycastResult {
    SceneObject* gameObject = nullptr;
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
    /// Position in drawing order over all canvases (higher is drawn later, on top).
    int depth = 0;
    int sortingOrder = 0;
    Vector2 screenPosition;

    bool isValid() const { return gameObject != nullptr; }
};

/// What a pointer handler is told: where the pointer is and what it pressed, entered and drags.
struct PointerEventData {
    /// Screen pixels, origin bottom-left.
    Vector2 position;
    /// Movement since the previous frame.
    Vector2 delta;
    Vector2 pressPosition;
    /// 0 left (touches press it too), 1 right, 2 middle.
    int button = 0;
    /// Clicks in a row (within half a second), counting this one.
    int clickCount = 0;
    double clickTime = -1.0;
    bool dragging = false;
    bool eligibleForClick = false;
    /// Whether dragging waits for EventSystem::pixelDragThreshold; a handler may clear it in
    /// OnInitializePotentialDrag (a slider follows the pointer at once).
    bool useDragThreshold = true;
    /// Set by a handler to tell the ones after it that the event was acted on.
    bool used = false;

    /// The object the pointer is over (the topmost hit).
    Ref<SceneObject> pointerEnter;
    /// The object that took the press (its down handler, or else its click handler).
    Ref<SceneObject> pointerPress;
    /// The object that was hit when the press happened.
    Ref<SceneObject> rawPointerPress;
    /// The object that will take the click when released over it.
    Ref<SceneObject> pointerClick;
    /// The object receiving drag events.
    Ref<SceneObject> pointerDrag;

    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;

    void Use() { used = true; }
};

/// What selection handlers are told.
struct BaseEventData {
    bool used = false;
    void Use() { used = true; }
};

}  // namespace Engine
