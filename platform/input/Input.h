#pragma once

#include <string>
#include <string_view>

#include "platform/input/KeyCode.h"
#include "platform/input/Touch.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace Engine {

class InputSource;

/// The input of the running engine, for game code: a static front to the current runtime's
/// InputState (see there for how a frame's input is built). Values change only at the start of a
/// frame, so every reader in one frame sees the same input. Without a running engine everything
/// reads as released, zero or empty. Main thread only.
class Input {
public:
    /// Button 0 (left), 1 (right) or 2 (middle) is held.
    static bool GetMouseButton(int button);
    /// The button went down in this frame.
    static bool GetMouseButtonDown(int button);
    /// The button went up in this frame.
    static bool GetMouseButtonUp(int button);
    /// The pointer in pixels, origin at the bottom-left corner of the screen, z = 0.
    static Vector3 mousePosition();
    /// Wheel steps of this frame.
    static Vector2 mouseScrollDelta();
    /// "Mouse X", "Mouse Y": pointer movement of this frame in pixels × 0.1;
    /// "Mouse ScrollWheel": vertical wheel steps × 0.1. Unknown names read 0 and log once each.
    static float GetAxis(std::string_view name);
    static bool mousePresent();

    static int touchCount();
    /// Touch `index`, 0 to touchCount() - 1, in the order the fingers went down.
    static Touch GetTouch(int index);
    static bool touchSupported();
    /// On by default: the first finger down also presses button 0 and moves the pointer.
    static bool simulateMouseWithTouches();
    static void SetSimulateMouseWithTouches(bool simulate);

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    /// A key or mouse button is held / went down this frame.
    static bool anyKey();
    static bool anyKeyDown();

    /// Text typed this frame (see InputState::inputString): UTF-8, '\b' per Backspace press and
    /// '\n' per Return press. A window host feeds it with InputEvent::TextEvents(SDL text).
    static std::string inputString();

    /// Attaches a source to the running engine's input (the window host's events, a script).
    /// Without a running engine this logs an error.
    static void AddSource(InputSource& source);
    /// Detaches the source from whichever engine it feeds.
    static void RemoveSource(InputSource& source);
};

}  // namespace Engine
